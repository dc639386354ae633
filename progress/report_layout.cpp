#include "report_layout.h"

#include <algorithm>

namespace progress {

std::vector<PlacedBlock> LayOutReport(const std::vector<ReportBlock>& blocks, double pageHeight, double gap) {
    std::vector<PlacedBlock> placed;
    int page = 0;
    double y = 0;
    for (const ReportBlock& block : blocks) {
        if (y > 0 && y + block.height > pageHeight) {
            ++page;
            y = 0;
        }
        placed.push_back({page, y, block.height});
        y += block.height + gap;
    }
    // Each page's spare room to its stretching blocks, a share at a time:
    // a block at its largest gives its share back to the others.
    for (int p = 0; p <= page; ++p) {
        std::vector<std::size_t> onPage;
        double used = -gap;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (placed[i].page != p) continue;
            onPage.push_back(i);
            used += placed[i].height + gap;
        }
        double spare = pageHeight - used;
        for (int round = 0; round < 8 && spare > 0.5; ++round) {
            double shares = 0;
            for (const std::size_t i : onPage) {
                if (blocks[i].stretch > 0 && placed[i].height < blocks[i].maxHeight) shares += blocks[i].stretch;
            }
            if (shares <= 0) break;
            double given = 0;
            for (const std::size_t i : onPage) {
                if (blocks[i].stretch <= 0 || placed[i].height >= blocks[i].maxHeight) continue;
                const double more = std::min(spare * blocks[i].stretch / shares, blocks[i].maxHeight - placed[i].height);
                placed[i].height += more;
                given += more;
            }
            spare -= given;
        }
        double top = 0;
        for (const std::size_t i : onPage) {
            placed[i].top = top;
            top += placed[i].height + gap;
        }
    }
    return placed;
}

}  // namespace progress
