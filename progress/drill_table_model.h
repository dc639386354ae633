#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "journal/journal_reading.h"

namespace progress {

// The selected drills, one row each. The display role gives the text shown;
// SortRole a number or date to sort by.
class DrillTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Pupil,
        Date,
        Time,
        Operation,
        Level,
        Minutes,
        Problems,
        Right,
        PercentRight,
        RightPerMinute,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole;

    explicit DrillTableModel(QObject* parent = nullptr);

    // Shows the drills picked by index from `drills`, which must outlive the
    // rows shown.
    void Show(const std::vector<journal::DrillRow>* drills, std::vector<std::uint32_t> selected);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell, as shown and as exported.
    QString Text(int row, int column) const;
    const journal::DrillRow& Drill(int row) const;

private:
    const std::vector<journal::DrillRow>* drills_ = nullptr;
    std::vector<std::uint32_t> selected_;
};

}  // namespace progress
