#include "weak_facts_page.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

#include "heat_map_model.h"
#include "russian.h"

namespace progress {

namespace {

QTableView* NewHeatMapView(HeatMapModel* model, const QString& name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setAccessibleName(name);
    view->setAccessibleDescription(
        QStringLiteral("Знает ли ученик каждый пример таблицы от 2 до 9 и обычное время ответа; стрелки переходят "
                       "по клеткам."));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setMinimumSize(330, 230);
    return view;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

QString TallyText(const Tally& tally) {
    const auto share = tally.WrongShare();
    if (!share) return QStringLiteral("ответов %1, слишком мало, чтобы судить").arg(tally.answers);
    return QStringLiteral("неверных %1 % из %2 ответов").arg(Decimal(*share * 100.0, 0)).arg(tally.answers);
}

WeakFactsPage::WeakFactsPage(QWidget* parent)
    : QWidget(parent),
      state_(new QLabel(this)),
      multiplication_(new HeatMapModel(journal::Multiplication, this)),
      division_(new HeatMapModel(journal::Division, this)),
      multiplicationView_(NewHeatMapView(multiplication_, QStringLiteral("Умножение: что знает ученик"), this)),
      divisionView_(NewHeatMapView(division_, QStringLiteral("Деление: что знает ученик"), this)),
      wrongList_(new QTableWidget(0, 4, this)),
      crossingTen_(new QLabel(this)) {
    state_->setWordWrap(true);
    crossingTen_->setWordWrap(true);
    crossingTen_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    crossingTen_->setFocusPolicy(Qt::StrongFocus);
    crossingTen_->setAccessibleName(QStringLiteral("Переход через десяток"));

    wrongList_->setHorizontalHeaderLabels(
        {QStringLiteral("Пример"), QStringLiteral("Ответов"), QStringLiteral("Неверных"), QStringLiteral("% неверных")});
    wrongList_->setAccessibleName(QStringLiteral("Сложение и вычитание: чаще всего неверно"));
    wrongList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wrongList_->setTabKeyNavigation(false);
    wrongList_->verticalHeader()->hide();
    wrongList_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* legend = new QLabel(QStringLiteral("Цвет клетки: зелёный — знает (последние ответы верные и быстрые, "
                                             "в разные дни), жёлтый — учит (верно, но медленно, или с ошибками), "
                                             "красный — ещё нет (больше половины неверных). В клетке — обычное "
                                             "время ответа; «мало» — меньше %1 ответов, судить рано. Наведите "
                                             "указатель на клетку: там число ответов и неверных.")
                                  .arg(FewestAnswersToJudge),
                              this);
    legend->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(state_, 0, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("&Умножение (строка × столбец)"), multiplicationView_, this), 1, 0);
    grid->addWidget(Caption(QStringLiteral("&Деление (делитель в строке, частное в столбце)"), divisionView_, this),
                    1, 1);
    grid->addWidget(multiplicationView_, 2, 0);
    grid->addWidget(divisionView_, 2, 1);
    grid->addWidget(legend, 3, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("С&ложение и вычитание: чаще всего неверно"), wrongList_, this), 4, 0);
    grid->addWidget(Caption(QStringLiteral("Переход через десяток"), crossingTen_, this), 4, 1);
    grid->addWidget(wrongList_, 5, 0);
    grid->addWidget(crossingTen_, 5, 1, Qt::AlignTop);
    grid->setRowStretch(2, 3);
    grid->setRowStretch(5, 2);
    ShowWaiting(QStringLiteral("Ответы читаются из журнала…"));
}

void WeakFactsPage::ShowWaiting(const QString& sentence) {
    state_->setText(sentence);
    state_->setVisible(true);
}

void WeakFactsPage::Show(const WeakFacts& facts, bool anyDetail) {
    multiplication_->Show(facts.multiplication);
    division_->Show(facts.division);
    state_->setText(QStringLiteral("За этот период нет занятий с записанными ответами: перенесённые из "
                                   "«Результаты.txt» занятия хранят только итог."));
    state_->setVisible(!anyDetail);

    wrongList_->setRowCount(static_cast<int>(facts.mostOftenWrong.size()));
    int row = 0;
    for (const ProblemTally& p : facts.mostOftenWrong) {
        const QStringList cells{ProblemText(p.operation, p.firstNumber, p.secondNumber), QString::number(p.answers),
                                QString::number(p.wrong), Decimal(100.0 * p.wrong / p.answers, 0)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            wrongList_->setItem(row, column, item);
        }
        ++row;
    }
    crossingTen_->setText(QStringLiteral("С переходом через десяток (8 + 5, 13 − 6): %1.\nБез перехода: %2.")
                              .arg(TallyText(facts.crossingTen), TallyText(facts.notCrossingTen)));
}

}  // namespace progress
