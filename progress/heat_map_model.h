#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include "figures/weak_facts.h"

namespace progress {

// The times table 2-9 by 2-9 of one operation as a fact map: each cell
// coloured by what the fluency model says of its fact (known, being
// learned, not yet) and showing its usual answer time, so that a slow fact
// shows without a look at its tooltip; or saying that it has too few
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

    // The colour of a fact's status: green known, yellow being learned, red
    // not yet; none for too few answers.
    static std::optional<QColor> StatusColour(fluency::FactStatus status);
    // What a cell says: its median answer time, "2,5 с", or "мало" when
    // too few answers.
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
