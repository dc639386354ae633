#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <vector>

#include "outside_tools.h"
#include "picture_match.h"
#include "program_run.h"
#include "screen_layout.h"

namespace {

constexpr int Scale = 2;
// Frames lie within this many pixels of the button's edge, at twice the size.
constexpr int FrameWidth = 3 * Scale;

QString ScreenshotPath(const QString& name) { return QDir(QStringLiteral(SCREENSHOT_FOLDER)).filePath(name); }

QRect Scaled(const QRect& place) { return {place.topLeft() * Scale, place.size() * Scale}; }

QImage Picture(const char* path) { return QImage(QString::fromUtf8(path)).convertToFormat(QImage::Format_RGB32); }

// The icons the window offers the window manager: width, height and the
// pixels as ARGB numbers, one after another in _NET_WM_ICON.
std::vector<QImage> WindowIcons(const QString& windowId) {
    const QString property = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, QStringLiteral("-notype"),
                                                                 QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"),
                                                                 QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")})
                                 .output.section(QLatin1Char('='), 1);
    std::vector<quint32> numbers;
    for (const QString& word : property.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers.push_back(word.trimmed().toUInt());
    std::vector<QImage> icons;
    for (std::size_t at = 0; at + 2 <= numbers.size();) {
        const int width = static_cast<int>(numbers[at]), height = static_cast<int>(numbers[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + std::size_t(width) * std::size_t(height) > numbers.size()) break;
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) icon.setPixel(x, y, numbers[at++]);
        icons.push_back(icon);
    }
    return icons;
}

// At QT_SCALE_FACTOR=2 the window comes up twice as large, and the Start
// button shows the picture drawn at twice the size, pixel for pixel, not
// the plain one doubled; the window offers the icon drawn at twice the size.
TEST(ScaledWindowOnScreen, ShowsTheTwiceAsLargePicturesAtScaleTwo) {
    ProgramRun program(QStringLiteral(TSIFROKRUT_PROGRAM), {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}});
    const QString box = WaitForWindow(WelcomeBoxName);
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(PressKeys(box, {QStringLiteral("Return")}));
    const QString windowId = WaitForWindow(WindowName);
    ASSERT_FALSE(windowId.isEmpty());
    QThread::msleep(500);
    const QImage shot = Screenshot(windowId, ScreenshotPath(QStringLiteral("main_window_at_scale_2.png")));
    ASSERT_EQ(shot.size(), ClientSize() * Scale);

    const QRect button = Scaled(PixelRect(*Element("startButton").place));
    const QRect face = button.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    const QImage dense = Picture(TSIFROKRUT_START_PICTURE_2X);
    const QImage plain = Picture(TSIFROKRUT_START_PICTURE);
    ASSERT_EQ(dense.size(), plain.size() * Scale);
    EXPECT_TRUE(PlacedUnscaled(shot, dense, button, face)) << "the button's face is not the picture drawn at 2x";
    const QImage doubled = plain.scaled(plain.size() * Scale);
    EXPECT_FALSE(PlacedUnscaled(shot, doubled, button, face)) << "the plain picture pixel-doubled";

    const std::vector<QImage> icons = WindowIcons(windowId);
    const QImage denseIcon = QImage(QStringLiteral(TSIFROKRUT_ICON_2X)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(denseIcon.size(), QSize(128, 128));
    EXPECT_TRUE(std::any_of(icons.begin(), icons.end(), [&](const QImage& icon) { return icon == denseIcon; }))
        << "the window does not offer its icon drawn at 2x, among " << icons.size() << " icons";
}

}  // namespace
