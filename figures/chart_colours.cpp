#include "chart_colours.h"

namespace progress {

namespace {

// Each channel moved `share` of the way to `towards` (0 black, 255 white).
std::uint32_t Mixed(std::uint32_t rgb, std::uint32_t towards, double share) {
    std::uint32_t mixed = 0;
    for (const int shift : {16, 8, 0}) {
        const double channel = static_cast<double>((rgb >> shift) & 0xFF);
        const double moved = channel + (static_cast<double>(towards) - channel) * share;
        mixed |= static_cast<std::uint32_t>(moved + 0.5) << shift;
    }
    return mixed;
}

struct LevelShade {
    std::uint32_t towards;
    double share;
    Dash dash;
};

// The highest level, where most practice ends up, draws in the
// operation's own colour, so that the lines of different operations stay
// easiest to tell apart there.
constexpr std::array<LevelShade, 5> LevelShades{{
    {255, 0.6, Dash::Dotted},
    {255, 0.45, Dash::Dashed},
    {255, 0.3, Dash::DashDotted},
    {0, 0.3, Dash::Dashed},
    {0, 0.0, Dash::Solid},
}};

}  // namespace

std::uint32_t OperationColour(std::uint8_t operationKind) {
    if (operationKind < 1 || operationKind > OperationColours.size()) return OperationColours.back();
    return OperationColours[operationKind - 1u];
}

LineStyle LevelStyle(std::uint8_t operationKind, std::uint8_t level) {
    const std::uint32_t colour = OperationColour(operationKind);
    if (level < 1 || level > LevelShades.size()) return {colour, Dash::Solid};
    const LevelShade& shade = LevelShades[level - 1u];
    return {Mixed(colour, shade.towards, shade.share), shade.dash};
}

}  // namespace progress
