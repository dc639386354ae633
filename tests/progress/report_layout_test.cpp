// The report's sections on its pages: a new page only when a section does
// not fit, and the room left to the sections that stretch.
#include <gtest/gtest.h>

#include <vector>

#include "progress/report_layout.h"

namespace progress {
namespace {

TEST(ReportLayout, BreaksOnlyWhenASectionDoesNotFitAndFillsThePages) {
    struct Case {
        const char* what;
        std::vector<ReportBlock> blocks;
        std::vector<PlacedBlock> placed;
    };
    const Case cases[] = {
        {"all on one page, the note taking the rest",
         {{100, 0, 0}, {200, 0, 0}, {120, 1000, 1}},
         {{0, 0, 100}, {0, 110, 200}, {0, 320, 680}}},
        {"a section that does not fit starts the next page; the one before fills its page",
         {{300, 0, 0}, {150, 1000, 1}, {600, 0, 0}, {120, 1000, 1}},
         {{0, 0, 300}, {0, 310, 690}, {1, 0, 600}, {1, 610, 390}}},
        {"a section at its largest leaves the rest to the others",
         {{100, 0, 0}, {150, 200, 1}, {120, 1000, 1}},
         {{0, 0, 100}, {0, 110, 200}, {0, 320, 680}}},
        {"two sections share the room in proportion",
         {{100, 0, 0}, {150, 1000, 1}, {150, 1000, 3}},
         {{0, 0, 100}, {0, 110, 295}, {0, 415, 585}}},
        {"nothing stretches: the page stays as it is",
         {{100, 0, 0}, {200, 0, 0}},
         {{0, 0, 100}, {0, 110, 200}}},
        {"a section exactly filling the page stays on it",
         {{490, 0, 0}, {500, 0, 0}},
         {{0, 0, 490}, {0, 500, 500}}},
    };
    for (const Case& c : cases) {
        const std::vector<PlacedBlock> placed = LayOutReport(c.blocks, 1000, 10);
        ASSERT_EQ(placed.size(), c.placed.size()) << c.what;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].page, c.placed[i].page) << c.what << ", section " << i;
            EXPECT_NEAR(placed[i].top, c.placed[i].top, 0.01) << c.what << ", section " << i;
            EXPECT_NEAR(placed[i].height, c.placed[i].height, 0.01) << c.what << ", section " << i;
        }
    }
}

}  // namespace
}  // namespace progress
