#pragma once

#include <QWidget>

#include "figures/weak_facts.h"

class QLabel;
class QTableView;
class QTableWidget;

namespace progress {

class HeatMapModel;

// The weak facts: the times table as two heat maps, the addition and
// subtraction problems most often wrong, and crossing ten against not.
class WeakFactsPage : public QWidget {
    Q_OBJECT
public:
    explicit WeakFactsPage(QWidget* parent = nullptr);

    // While the answers are still being read, or could not be.
    void ShowWaiting(const QString& sentence);
    void Show(const WeakFacts& facts, bool anyDetail);

    QTableView* MultiplicationView() const { return multiplicationView_; }
    QTableView* DivisionView() const { return divisionView_; }
    QTableWidget* WrongList() const { return wrongList_; }
    const HeatMapModel& Multiplication() const { return *multiplication_; }
    const HeatMapModel& Division() const { return *division_; }

private:
    QLabel* state_;
    HeatMapModel* multiplication_;
    HeatMapModel* division_;
    QTableView* multiplicationView_;
    QTableView* divisionView_;
    QTableWidget* wrongList_;
    QLabel* crossingTen_;
};

// "неверных 20 % из 150 ответов", or that there are too few.
QString TallyText(const Tally& tally);

}  // namespace progress
