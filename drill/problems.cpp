#include "problems.h"

#include <cmath>

#include "number_text.h"

namespace drill {

namespace {

std::uint8_t WholePart(double x) { return static_cast<std::uint8_t>(std::floor(x)); }

}  // namespace

ProblemMaker::ProblemMaker(DrillRecord& record, LabelElement& problemLabel, RandomSource& random)
    : record_(record), problemLabel_(problemLabel), random_(random) {}

void ProblemMaker::Task() {
    switch (record_.OperationKind) {
    case 1:
    case 2:
    case 3:
    case 4:
        Make(static_cast<Operation>(record_.OperationKind));
        break;
    case FourOperationsByQuarters: {
        const int quarterLength = 15 * record_.DrillMinutes;
        if (quarterLength == 0) return;
        record_.QuarterOperation =
            static_cast<std::uint8_t>(record_.ElapsedSeconds / quarterLength + 1);
        if (record_.QuarterOperation >= 1 && record_.QuarterOperation <= 4)
            Make(static_cast<Operation>(record_.QuarterOperation));
        break;
    }
    case RandomOperations:
        Make(static_cast<Operation>(WholePart(4 * random_.Draw() + 1)));
        break;
    default:
        break;
    }
}

void ProblemMaker::Make(Operation operation) {
    switch (operation) {
    case Operation::Addition: MakeAddition(); break;
    case Operation::Subtraction: MakeSubtraction(); break;
    case Operation::Multiplication: MakeMultiplication(); break;
    case Operation::Division: MakeDivision(); break;
    }
}

void ProblemMaker::MakeAddition() {
    record_.FirstNumber = UpToTenTimesLevel();
    record_.SecondNumber = UpToTenTimesLevel();
    record_.Answer = static_cast<std::uint8_t>(record_.FirstNumber + record_.SecondNumber);
    ShowProblem(" + ");
}

void ProblemMaker::MakeSubtraction() {
    record_.SecondNumber = UpToTenTimesLevel();
    record_.Answer = UpToTenTimesLevel();
    record_.FirstNumber = static_cast<std::uint8_t>(record_.SecondNumber + record_.Answer);
    ShowProblem(" - ");
}

void ProblemMaker::MakeMultiplication() {
    record_.FirstNumber = TimesTableRow();
    record_.SecondNumber = TwoToNine();
    record_.Answer = static_cast<std::uint8_t>(record_.FirstNumber * record_.SecondNumber);
    ShowProblem(" x ");
}

void ProblemMaker::MakeDivision() {
    record_.SecondNumber = TimesTableRow();
    record_.Answer = TwoToNine();
    record_.FirstNumber = static_cast<std::uint8_t>(record_.SecondNumber * record_.Answer);
    ShowProblem(" : ");
}

std::uint8_t ProblemMaker::UpToTenTimesLevel() {
    return static_cast<std::uint8_t>(WholePart(random_.Draw() * record_.Level * 10) + 1);
}

std::uint8_t ProblemMaker::TimesTableRow() {
    if (record_.Level == 5) return TwoToNine();
    return static_cast<std::uint8_t>(WholePart(2 * random_.Draw()) + 2 * record_.Level);
}

std::uint8_t ProblemMaker::TwoToNine() {
    return static_cast<std::uint8_t>(WholePart(8 * random_.Draw()) + 2);
}

void ProblemMaker::ShowProblem(std::string_view sign) {
    std::string text = NumberText(record_.FirstNumber);
    text += sign;
    text += NumberText(record_.SecondNumber);
    text += " = ";
    problemLabel_.SetCaption(text);
}

}  // namespace drill
