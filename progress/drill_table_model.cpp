#include "drill_table_model.h"

#include <QBrush>
#include <QFont>
#include <QPalette>
#include <array>

#include "figures/drill_figures.h"
#include "figures/level_words.h"
#include "figures/russian_numbers.h"

namespace progress {

namespace {

struct ColumnRow {
    const char* title;
    const char* tip;
};

constexpr std::array<ColumnRow, DrillTableModel::ColumnCount> Columns{{
    {"Ученик", "Чьё это занятие"},
    {"Дата", "День занятия"},
    {"Время", "Начало занятия по часам компьютера, на котором оно шло"},
    {"Действие", "Выбранное действие"},
    {"Уровень", "Выбранный уровень, от 1 до 5, и какие числа он даёт"},
    {"Минуты", "Сколько минут шло занятие"},
    {"Примеры", "Сколько примеров решено"},
    {"Верно", "Сколько из них решено верно"},
    {"%\nверных", "Доля верных ответов"},
    {"Верных\nв минуту", "Верных ответов за минуту занятия"},
}};

}  // namespace

DrillTableModel::DrillTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DrillTableModel::Show(const std::vector<journal::DrillRow>* drills, std::vector<std::uint32_t> selected) {
    beginResetModel();
    drills_ = drills;
    selected_ = std::move(selected);
    endResetModel();
}

int DrillTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(selected_.size());
}

int DrillTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const journal::DrillRow& DrillTableModel::Drill(int row) const {
    return (*drills_)[selected_[static_cast<std::size_t>(row)]];
}

QString DrillTableModel::Text(int row, int column) const {
    const journal::DrillRow& d = Drill(row);
    const QLocale russian = Russian();
    switch (column) {
        case Pupil:
            return d.pupil;
        case Date:
            return LocalStart(d).toString(QStringLiteral("dd.MM.yyyy"));
        case Time:
            return LocalStart(d).toString(QStringLiteral("HH:mm"));
        case Operation:
            if (d.imported) return d.operationName + QStringLiteral(" — ") + ImportedWords();
            return d.practice ? d.operationName + QStringLiteral(" — тренировка") : d.operationName;
        case Level:
            return d.practice ? QStringLiteral("—") : LevelCell(d.operationKind, d.level);
        case Minutes:
            return d.cutShort ? Decimal(LengthMinutes(d)) : russian.toString(d.minutes);
        case Problems:
            return russian.toString(d.problems);
        case Right:
            return russian.toString(d.right);
        case PercentRight: {
            const auto percent = progress::PercentRight(d);
            return percent ? Decimal(*percent, 0) : QStringLiteral("—");
        }
        case RightPerMinute: {
            const auto rate = progress::RightPerMinute(d);
            return rate ? Decimal(*rate) : QStringLiteral("—");
        }
        default:
            return {};
    }
}

QVariant DrillTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || drills_ == nullptr) return {};
    const int row = index.row();
    const int column = index.column();
    const journal::DrillRow& d = Drill(row);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Text(row, column);
    if (role == Qt::TextAlignmentRole) {
        const bool words = column == Pupil || column == Operation || column == Level;
        return QVariant::fromValue(Qt::AlignVCenter | (words ? Qt::AlignLeft : Qt::AlignRight));
    }
    if (role == Qt::ForegroundRole && d.imported) return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
    if (role == Qt::ToolTipRole && d.practice && column == Operation)
        return QStringLiteral("Тренировка трудных примеров: примеры, которые ученик ещё не знает, среди выученных. "
                              "Её скорость в графики не входит.");
    if (role == Qt::ToolTipRole && d.imported)
        return QStringLiteral("Занятие перенесено из старого файла результатов: в журнале только его итог, "
                              "без отдельных ответов.");
    if (role == Qt::ToolTipRole && d.cutShort && column == Minutes)
        return QStringLiteral("Занятие закрыто раньше времени; выбрано минут: %1.").arg(d.minutes);
    if (role != SortRole) return {};
    switch (column) {
        case Date:
        case Time:
            return QVariant::fromValue(d.startedUtcMs);
        case Level:
            return d.level;
        case Minutes:
            return QVariant::fromValue(d.lengthMs);
        case Problems:
            return d.problems;
        case Right:
            return d.right;
        case PercentRight:
            return progress::PercentRight(d).value_or(-1.0);
        case RightPerMinute:
            return progress::RightPerMinute(d).value_or(-1.0);
        default:
            return Text(row, column);
    }
}

QVariant DrillTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    const ColumnRow& c = Columns[static_cast<std::size_t>(section)];
    // Two lines on screen, so that the columns stay narrow; a CSV joins them.
    if (role == Qt::DisplayRole) return QString::fromUtf8(c.title);
    if (role == Qt::ToolTipRole) return QString::fromUtf8(c.tip);
    return {};
}

}  // namespace progress
