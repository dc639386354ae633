#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include "figures/weak_facts.h"

namespace progress {

// The times table 2-9 by 2-9 of one operation as a heat map: each cell
// coloured by its share of wrong answers, or saying that it has too few
// answers to judge.
class HeatMapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HeatMapModel(std::uint8_t operation, QObject* parent = nullptr);

    void Show(const FactTable& table);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The colour of a share of wrong answers: green for none, through
    // yellow, to red for half or more.
    static QColor ShareColour(double wrongShare);
    // What a cell says: "25 %", or "мало" when too few answers.
    static QString CellText(const FactCell& cell);
    // The cell's full account, for its tooltip and a screen reader.
    QString CellAccount(int row, int column) const;
    // The fact in a cell: "7 × 8", "56 : 7".
    QString Fact(int row, int column) const;

    const FactTable& Table() const { return table_; }

private:
    std::uint8_t operation_;
    FactTable table_{};
};

}  // namespace progress
