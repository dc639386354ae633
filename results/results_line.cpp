/*
 * Assembles one results line by appending date, time, operation, level and counts to a single
 * string, with each number written through NumberText.
 */
#include "results_line.h"

#include "drill/number_text.h"

namespace results {

std::string ResultsLine(std::string_view date, std::string_view time,
                        const drill::DrillOutcome& outcome) {
    using drill::NumberText;
    std::string line;
    line.append(date).append(", ").append(time).append(". ");
    line.append(outcome.operationName).append("-").append(NumberText(outcome.level));
    line.append(", ").append(NumberText(outcome.minutes)).append(" мин., примеров: ");
    line.append(NumberText(outcome.solved)).append(", решено правильно: ");
    // The line carries its own CR LF end, which ReadResultsLine expects to be stripped before it
    // matches.
    line.append(NumberText(outcome.correct)).append(".\r\n");
    return line;
}

}  // namespace results
