#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "drill/colour.h"
#include "window/qt_colour.h"

namespace {

namespace colours = drill::colours;

TEST(FixedColours, AreReadAsBlueGreenRed) {
    const struct {
        drill::Colour colour;
        QColor expected;
    } cases[] = {
        {colours::Black, QColor(0, 0, 0)},
        {colours::DarkBlue, QColor(0, 0, 192)},
        {colours::DarkRed, QColor(192, 0, 0)},
        {colours::Purple, QColor(128, 0, 128)},
        {colours::RightAnswer, QColor(255, 192, 255)},
        {colours::WrongAnswer, QColor(192, 192, 192)},
        {drill::Colour::Fixed(0x00123456), QColor(0x56, 0x34, 0x12)},
    };
    for (const auto& c : cases) EXPECT_EQ(window::ToQColor(c.colour), c.expected) << c.colour.value;
}

TEST(SystemColours, ComeFromTheApplicationPalette) {
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(window::ToQColor(colours::ButtonFace), palette.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(window::ToQColor(colours::ButtonText), palette.color(QPalette::Active, QPalette::ButtonText));
}

// Grey text must read as grey on the button face, on the pink of a right
// answer and on the grey of a wrong one.
TEST(SystemColours, GreyTextIsAnOpaqueGreyThatStandsOutOnEveryBackground) {
    const QColor grey = window::ToQColor(colours::GrayText);
    EXPECT_EQ(grey.alpha(), 255);
    EXPECT_LE(std::abs(grey.red() - grey.green()), 8);
    EXPECT_LE(std::abs(grey.green() - grey.blue()), 8);
    for (const drill::Colour back : {colours::ButtonFace, colours::RightAnswer, colours::WrongAnswer}) {
        const QColor ground = window::ToQColor(back);
        EXPECT_GT(std::abs(ground.lightness() - grey.lightness()), 40) << back.value;
    }
    EXPECT_NE(grey, window::ToQColor(colours::ButtonText));
}

}  // namespace
