#include "problems.h"

#include <cmath>

#include "number_text.h"

namespace drill {

namespace {

std::uint8_t WholePart(double x) { return static_cast<std::uint8_t>(std::floor(x)); }

}  // namespace

ProblemMaker::ProblemMaker(DrillRecord& record, LabelElement& problemLabel, RandomSource& random)
    : record_(record), problemLabel_(problemLabel), random_(random) {}

void ProblemMaker::MakeNext() {
    if (!record_.mode) return;
    switch (*record_.mode) {
    case OperationMode::Addition: Make(Operation::Addition); break;
    case OperationMode::Subtraction: Make(Operation::Subtraction); break;
    case OperationMode::Multiplication: Make(Operation::Multiplication); break;
    case OperationMode::Division: Make(Operation::Division); break;
    case OperationMode::FourByQuarters: {
        // Addition, subtraction, multiplication, division: one a quarter of
        // the drill time; past the last quarter no problem is made.
        const int quarterLength = 15 * record_.drillMinutes;
        if (quarterLength == 0) return;
        const int quarter = record_.elapsedSeconds / quarterLength + 1;
        if (quarter >= 1 && quarter <= 4) Make(static_cast<Operation>(quarter));
        break;
    }
    case OperationMode::Random:
        Make(static_cast<Operation>(WholePart(4 * random_.Draw() + 1)));
        break;
    }
}

void ProblemMaker::Make(Operation operation) {
    shown_ = operation;
    switch (operation) {
    case Operation::Addition: MakeAddition(); break;
    case Operation::Subtraction: MakeSubtraction(); break;
    case Operation::Multiplication: MakeMultiplication(); break;
    case Operation::Division: MakeDivision(); break;
    }
}

void ProblemMaker::MakeAddition() {
    record_.firstNumber = UpToTenTimesLevel();
    record_.secondNumber = UpToTenTimesLevel();
    record_.expectedAnswer = static_cast<std::uint8_t>(record_.firstNumber + record_.secondNumber);
    ShowProblem(Operation::Addition);
}

void ProblemMaker::MakeSubtraction() {
    record_.secondNumber = UpToTenTimesLevel();
    record_.expectedAnswer = UpToTenTimesLevel();
    record_.firstNumber = static_cast<std::uint8_t>(record_.secondNumber + record_.expectedAnswer);
    ShowProblem(Operation::Subtraction);
}

void ProblemMaker::MakeMultiplication() {
    record_.firstNumber = TimesTableRow();
    record_.secondNumber = TwoToNine();
    record_.expectedAnswer = static_cast<std::uint8_t>(record_.firstNumber * record_.secondNumber);
    ShowProblem(Operation::Multiplication);
}

void ProblemMaker::MakeDivision() {
    record_.secondNumber = TimesTableRow();
    record_.expectedAnswer = TwoToNine();
    record_.firstNumber = static_cast<std::uint8_t>(record_.secondNumber * record_.expectedAnswer);
    ShowProblem(Operation::Division);
}

std::uint8_t ProblemMaker::UpToTenTimesLevel() {
    return static_cast<std::uint8_t>(WholePart(random_.Draw() * record_.level * 10) + 1);
}

std::uint8_t ProblemMaker::TimesTableRow() {
    if (record_.level == 5) return TwoToNine();
    return static_cast<std::uint8_t>(WholePart(2 * random_.Draw()) + 2 * record_.level);
}

std::uint8_t ProblemMaker::TwoToNine() {
    return static_cast<std::uint8_t>(WholePart(8 * random_.Draw()) + 2);
}

void ProblemMaker::ShowProblem(Operation operation) {
    problemLabel_.SetCaption(ProblemText(operation, record_.firstNumber, record_.secondNumber));
}

std::string ProblemText(Operation operation, std::uint32_t first, std::uint32_t second) {
    std::string_view sign;
    switch (operation) {
    case Operation::Addition: sign = " + "; break;
    case Operation::Subtraction: sign = " - "; break;
    case Operation::Multiplication: sign = " x "; break;
    case Operation::Division: sign = " : "; break;
    }
    std::string text = NumberText(first);
    text += sign;
    text += NumberText(second);
    text += " = ";
    return text;
}

}  // namespace drill
