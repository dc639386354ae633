#include "heat_map_model.h"

#include <QBrush>
#include <algorithm>

#include "russian.h"

namespace progress {

HeatMapModel::HeatMapModel(std::uint8_t operation, QObject* parent)
    : QAbstractTableModel(parent), operation_(operation) {}

void HeatMapModel::Show(const FactTable& table) {
    table_ = table;
    emit dataChanged(index(0, 0), index(TableSize - 1, TableSize - 1));
}

int HeatMapModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : TableSize; }
int HeatMapModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : TableSize; }

QColor HeatMapModel::ShareColour(double wrongShare) {
    // Hue 120 (green) at no wrong answers down to 0 (red) at half of them.
    const double reach = std::clamp(wrongShare * 2.0, 0.0, 1.0);
    return QColor::fromHsvF(static_cast<float>((1.0 - reach) / 3.0), 0.55f, 0.95f);
}

QString HeatMapModel::CellText(const FactCell& cell) {
    const auto share = cell.WrongShare();
    if (!share) return QStringLiteral("мало");
    return QStringLiteral("%1 %").arg(Decimal(*share * 100.0, 0));
}

QString HeatMapModel::Fact(int row, int column) const {
    const int a = row + TableFirst;
    const int b = column + TableFirst;
    return operation_ == journal::Division ? ProblemText(journal::Division, a * b, a)
                                           : ProblemText(journal::Multiplication, a, b);
}

QString HeatMapModel::CellAccount(int row, int column) const {
    const FactCell& c = table_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    const QString fact = Fact(row, column);
    if (c.answers == 0) return QStringLiteral("%1: ответов нет.").arg(fact);
    const QString time = QStringLiteral("обычное время ответа (медиана) %1 с").arg(Decimal(c.medianMs / 1000.0));
    if (!c.Judged())
        return QStringLiteral("%1: всего %2 отв., слишком мало, чтобы судить; %3.").arg(fact).arg(c.answers).arg(time);
    return QStringLiteral("%1: ответов %2, неверных %3 (%4); %5.")
        .arg(fact)
        .arg(c.answers)
        .arg(c.wrong)
        .arg(CellText(c), time);
}

QVariant HeatMapModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const FactCell& c = table_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
            return c.answers == 0 ? QString() : CellText(c);
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return CellAccount(index.row(), index.column());
        case Qt::BackgroundRole:
            if (const auto share = c.WrongShare()) return QBrush(ShareColour(*share));
            return {};
        case Qt::ForegroundRole:
            return c.WrongShare() ? QBrush(Qt::black) : QVariant();
        case Qt::TextAlignmentRole:
            return Qt::AlignCenter;
        default:
            return {};
    }
}

QVariant HeatMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (section < 0 || section >= TableSize) return {};
    const int n = section + TableFirst;
    if (role == Qt::DisplayRole) return QString::number(n);
    if (operation_ == journal::Division)
        return orientation == Qt::Vertical ? QStringLiteral("делитель %1").arg(n) : QStringLiteral("частное %1").arg(n);
    return orientation == Qt::Vertical ? QStringLiteral("первый множитель %1").arg(n)
                                       : QStringLiteral("второй множитель %1").arg(n);
}

}  // namespace progress
