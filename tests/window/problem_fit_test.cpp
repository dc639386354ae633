#include <QFontMetricsF>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "problem_ink.h"
#include "window_fixture.h"

namespace {

// Every problem text a level's ranges can make for an operation.
struct Operation {
    const char* name;
    std::function<std::vector<std::string>(int level)> texts;
};

std::string Problem(int first, const char* sign, int second) {
    return std::to_string(first) + " " + sign + " " + std::to_string(second) + " = ";
}

// The first factor of a product and the divisor of a quotient.
std::vector<int> TableRows(int level) {
    if (level == 5) return {2, 3, 4, 5, 6, 7, 8, 9};
    return {2 * level, 2 * level + 1};
}

const Operation Operations[] = {
    {"addition",
     [](int level) {
         std::vector<std::string> texts;
         for (int a = 1; a <= 10 * level; ++a)
             for (int b = 1; b <= 10 * level; ++b) texts.push_back(Problem(a, "+", b));
         return texts;
     }},
    {"subtraction",
     [](int level) {
         std::vector<std::string> texts;
         for (int taken = 1; taken <= 10 * level; ++taken)
             for (int left = 1; left <= 10 * level; ++left) texts.push_back(Problem(taken + left, "-", taken));
         return texts;
     }},
    {"multiplication",
     [](int level) {
         std::vector<std::string> texts;
         for (const int row : TableRows(level))
             for (int b = 2; b <= 9; ++b) texts.push_back(Problem(row, "x", b));
         return texts;
     }},
    {"division",
     [](int level) {
         std::vector<std::string> texts;
         for (const int divisor : TableRows(level))
             for (int quotient = 2; quotient <= 9; ++quotient)
                 texts.push_back(Problem(divisor * quotient, ":", divisor));
         return texts;
     }},
};

constexpr double FullPoints = 24;

class ProblemFit : public WindowFixture {
protected:
    window::Label& Problem() { return Label("problem"); }

    qreal Advance(const QFont& font, const std::string& text) {
        return QFontMetricsF(font, &Problem()).horizontalAdvance(QString::fromStdString(text));
    }

    // The label as the window draws it with `text` on it.
    ProblemInk Shown(const std::string& text) {
        Problem().SetCaption(text);
        const QImage picture = window.grab(Problem().geometry()).toImage();
        const QColor ink = window::ToQColor(drill::colours::DarkRed);
        // Numbers, signs and "=" stand a blank apart; digits lie closer.
        const int blank = static_cast<int>(QFontMetricsF(Problem().CaptionFont(), &Problem()).horizontalAdvance(' '));
        return ReadProblemInk(picture.scaled(Problem().size()), window.BackColour(), ink, blank * 3 / 4);
    }
};

// For every level and operation the widest problem its ranges can make shows
// whole on one line: both numbers, the sign and the "=", none of it cut off
// at the label's left edge.
TEST_F(ProblemFit, TheWidestProblemOfEveryLevelAndOperationShowsWholeOnOneLine) {
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Operation& operation : Operations) {
        for (int level = 1; level <= 5; ++level) {
            std::string widest;
            for (const std::string& text : operation.texts(level))
                if (Advance(Problem().font(), text) > Advance(Problem().font(), widest)) widest = text;
            SCOPED_TRACE(std::string(operation.name) + " at level " + std::to_string(level) + ": [" + widest + "]");

            const ProblemInk ink = Shown(widest);
            EXPECT_EQ(ink.lines, 1);
            ASSERT_EQ(ink.groups.size(), 4u) << "two numbers, the sign and \"=\"";
            EXPECT_GT(ink.groups.front().left(), 0) << "cut off at the left";
            EXPECT_EQ(ink.rowRunsPerGroup.back(), 2) << "the last group is not the two bars of \"=\"";
            EXPECT_LT(ink.groups.back().right(), Problem().width() - 1) << "no blank after \"=\"";
            const QFont drawn = Problem().CaptionFont();
            EXPECT_LE(Advance(drawn, widest), Problem().contentsRect().width());
        }
    }
}

// A problem that fits at 24 points is drawn at 24 points; a wider one only
// as much smaller as it must be: a quarter point more would not fit.
TEST_F(ProblemFit, EveryProblemKeepsTheFullSizeWhereItFitsAndShrinksJustEnough) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const int width = Problem().contentsRect().width();
    int full = 0, smaller = 0;
    double smallest = FullPoints;
    for (const Operation& operation : Operations) {
        for (int level = 1; level <= 5; ++level) {
            for (const std::string& text : operation.texts(level)) {
                Problem().SetCaption(text);
                const QFont drawn = Problem().CaptionFont();
                ASSERT_EQ(drawn.family(), Problem().font().family()) << text;
                ASSERT_LE(Advance(drawn, text), width) << text;
                if (Advance(Problem().font(), text) <= width) {
                    ASSERT_EQ(drawn.pointSizeF(), FullPoints) << text;
                    ++full;
                    continue;
                }
                QFont larger = drawn;
                larger.setPointSizeF(drawn.pointSizeF() + 0.25);
                ASSERT_GT(Advance(larger, text), width) << text << " shrank more than it must";
                smallest = std::min(smallest, drawn.pointSizeF());
                ++smaller;
            }
        }
    }
    EXPECT_GT(full, 0);
    EXPECT_GT(smaller, 0);
    std::printf("problem texts: %d at %.0f points, %d smaller, the smallest at %.2f points\n", full, FullPoints,
                smaller, smallest);
}

// The problem's letters stand on one baseline whatever their size, so a
// smaller problem lines up with a full-size one.
TEST_F(ProblemFit, SmallerLettersStandOnTheFullSizeBaseline) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto lowestInk = [&](const std::string& text) {
        Problem().SetCaption(text);
        const QImage picture = window.grab(Problem().geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        const QColor ink = window::ToQColor(drill::colours::DarkRed);
        int lowest = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (IsInk(picture.pixelColor(x, y), window.BackColour(), ink)) lowest = y;
        return lowest;
    };
    const std::string small = "7 + 5 = ", wide = "100 - 50 = ";
    ASSERT_EQ(Problem().CaptionFont().pointSizeF(), FullPoints);
    Problem().SetCaption(wide);
    ASSERT_LT(Problem().CaptionFont().pointSizeF(), FullPoints);
    EXPECT_LE(std::abs(lowestInk(small) - lowestInk(wide)), 1);
}

}  // namespace
