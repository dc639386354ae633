#pragma once

#include <vector>

// How the report's sections are laid out on its pages, in plain numbers.
namespace progress {

// One section of the report, in the order read.
struct ReportBlock {
    double height = 0;     // the least it needs
    double maxHeight = 0;  // the most it takes of a page's spare room; at most `height` when not more
    double stretch = 0;    // its share of the spare room, against the others on its page
};

struct PlacedBlock {
    int page = 0;
    double top = 0;
    double height = 0;
};

// Places the blocks one below another, `gap` apart, on pages of `pageHeight`.
// A block starts a new page only when it does not fit below the one before;
// then the room left on each page goes to its stretching blocks, in shares,
// up to their largest, so that pages fill instead of ending half empty.
std::vector<PlacedBlock> LayOutReport(const std::vector<ReportBlock>& blocks, double pageHeight, double gap);

}  // namespace progress
