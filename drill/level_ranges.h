#pragma once

namespace drill {

// The numbers a level drills, lowest and highest, as the problem makers
// draw them (problems.cpp); the makers' tests check every value of each
// range is drawn and none outside it.
struct NumberRange {
    int low;
    int high;
};

// Both addends; the number taken away and the difference: 1 to 10 x level.
constexpr NumberRange AddendRange(int level) { return {1, 10 * level}; }

// The first factor or the divisor: two rows of the times table a level,
// 2 and 3 at level 1 up to 8 and 9 at level 4; the whole table at level 5.
constexpr NumberRange TableRowRange(int level) {
    return level == 5 ? NumberRange{2, 9} : NumberRange{2 * level, 2 * level + 1};
}

// The second factor and the quotient, at every level.
inline constexpr NumberRange TwoToNine{2, 9};

}  // namespace drill
