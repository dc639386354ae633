#pragma once

#include <string>

#include "drill_record.h"
#include "elements.h"
#include "operation_kinds.h"
#include "random_source.h"

namespace drill {

// A problem as the window shows it: "7 x 8 = ", "12 - 5 = ", "56 : 8 = ".
std::string ProblemText(Operation operation, std::uint32_t first, std::uint32_t second);

// Makes the next problem of a drill: picks the operation from the mode, the
// level and (in the four-operations mode) the time elapsed, draws the numbers
// into the record and shows the problem on its label.
//
// Not copied or moved: it writes into the record it was given.
class ProblemMaker {
public:
    ProblemMaker(DrillRecord& record, LabelElement& problemLabel, RandomSource& random);
    ProblemMaker(const ProblemMaker&) = delete;
    ProblemMaker& operator=(const ProblemMaker&) = delete;

    void MakeNext();
    void MakeAddition();
    void MakeSubtraction();
    void MakeMultiplication();
    void MakeDivision();

    // The operation of the problem on show.
    Operation Shown() const { return shown_; }

private:
    void Make(Operation operation);
    std::uint8_t UpToTenTimesLevel();  // 1 to 10 x level
    std::uint8_t TimesTableRow();      // 2 to 9 at level 5, else 2L or 2L+1
    std::uint8_t TwoToNine();
    void ShowProblem(Operation operation);

    DrillRecord& record_;
    LabelElement& problemLabel_;
    RandomSource& random_;
    Operation shown_ = Operation::Addition;
};

}  // namespace drill
