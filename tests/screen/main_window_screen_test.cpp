#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "outside_tools.h"
#include "picture_match.h"
#include "program_run.h"
#include "screen_layout.h"

namespace {

// Bits of the Motif window manager hints (flags, functions, decorations).
constexpr unsigned HintsFunctions = 1, HintsDecorations = 2;
constexpr unsigned FunctionAll = 1, FunctionResize = 2, FunctionMove = 4, FunctionMinimize = 8,
                   FunctionMaximize = 16, FunctionClose = 32;
constexpr unsigned DecorAll = 1, DecorBorder = 2, DecorTitle = 8, DecorMinimize = 32, DecorMaximize = 64;

// Anti-aliased letters mix the ink with the ground; a pixel may stray this
// far from that mix in any channel.
constexpr int BlendTolerance = 4;
// Letters at 15.6 points and more have solid stems: at least this many of
// a caption's pixels are the ink itself.
constexpr int SolidInkPixels = 20;
// How far the inked part of a caption may sit from where its alignment puts
// it: side bearings and italic slant.
constexpr int AlignmentSlack = 4;
// Frames and focus marks lie within this many pixels of an element's edge.
constexpr int FrameWidth = 3;

// The two captions sized for two lines.
const std::map<std::string_view, int> CaptionLines{{"secondsCaption", 2}, {"hint", 2}};

QString ScreenshotPath(const QString& name) { return QDir(QStringLiteral(SCREENSHOT_FOLDER)).filePath(name); }

QString Property(const QString& windowId, const QString& name) {
    return RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId, QStringLiteral("-notype"), name})
        .output.trimmed();
}

QColor ButtonFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

bool Same(const QColor& a, const QColor& b) { return a.rgb() == b.rgb(); }

// What the test saw of the program, gathered once: from its start through
// Return on the welcome box to the window at rest.
struct Scene {
    QString boxId;
    QString windowId;
    bool windowShownWithBox = true;
    bool boxGoneAfterReturn = false;
    QImage shot;
    QSize windowSize;
    QString caption, legacyCaption, motifHints, normalHints, icon;
    bool resultsFileOpened = false;
    bool programEndedWhenAsked = false;
};

// The window is at rest once two screenshots in a row agree and the ground
// shows where no element lies.
QImage ShotAtRest(const QString& windowId, const QPoint& freePoint) {
    QTemporaryDir scratch;
    QImage previous;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        const QImage shot = Screenshot(windowId, scratch.filePath(QStringLiteral("shot.png")));
        if (!shot.isNull() && shot == previous && shot.rect().contains(freePoint) &&
            Same(shot.pixelColor(freePoint), ButtonFace()))
            return shot;
        previous = shot;
        QThread::msleep(50);
    }
    return previous;
}

Scene Watch() {
    Scene scene;
    ProgramRun program(QStringLiteral(TSIFROKRUT_PROGRAM));
    scene.boxId = WaitForWindow(WelcomeBoxName);
    if (scene.boxId.isEmpty()) return scene;
    scene.windowShownWithBox = WindowShown(WindowName);
    Screenshot(scene.boxId, ScreenshotPath(QStringLiteral("welcome_box.png")));

    scene.boxGoneAfterReturn = PressUntilGone(scene.boxId, WelcomeBoxName, QStringLiteral("Return"));
    scene.windowId = WaitForWindow(WindowName);
    if (scene.windowId.isEmpty()) return scene;

    const Owners owners;
    scene.shot = ShotAtRest(scene.windowId, owners.FreePoints().front());
    scene.shot.save(ScreenshotPath(QStringLiteral("main_window.png")));

    const QString geometry = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), scene.windowId}).output;
    const auto number = [&](const char* field) {
        const auto match = QRegularExpression(QStringLiteral("\\b%1: *(\\d+)").arg(QLatin1String(field))).match(geometry);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    scene.windowSize = QSize(number("Width"), number("Height"));
    scene.caption = Property(scene.windowId, QStringLiteral("_NET_WM_NAME"));
    scene.legacyCaption = Property(scene.windowId, QStringLiteral("WM_NAME"));
    scene.motifHints = Property(scene.windowId, QStringLiteral("_MOTIF_WM_HINTS"));
    scene.normalHints = Property(scene.windowId, QStringLiteral("WM_NORMAL_HINTS"));
    scene.icon = Property(scene.windowId, QStringLiteral("_NET_WM_ICON"));

    scene.resultsFileOpened = QFile::exists(program.Folder().filePath(QStringLiteral("Результаты.txt")));
    scene.programEndedWhenAsked = program.Stop();
    return scene;
}

class MainWindowOnScreen : public testing::Test {
protected:
    static void SetUpTestSuite() { scene_ = std::make_unique<Scene>(Watch()); }
    static void TearDownTestSuite() { scene_.reset(); }

    void SetUp() override {
        ASSERT_FALSE(scene_->windowId.isEmpty()) << "the window never came up";
        ASSERT_FALSE(scene_->shot.isNull()) << "no screenshot of the window";
        ASSERT_EQ(scene_->shot.size(), ClientSize()) << "the screenshot is not of the whole client area";
    }

    static const Scene& Seen() { return *scene_; }
    static QColor At(QPoint point) { return scene_->shot.pixelColor(point); }

private:
    static std::unique_ptr<Scene> scene_;
};

std::unique_ptr<Scene> MainWindowOnScreen::scene_;

// How far a pixel lies from the nearest mix of ground and ink, and how much
// ink the mix holds (0 the bare ground, 1 the ink itself).
struct InkMix {
    int offBlend;
    double ink;
};

InkMix Mix(QColor pixel, QColor ground, QColor ink) {
    const double d[3] = {double(ink.red() - ground.red()), double(ink.green() - ground.green()),
                         double(ink.blue() - ground.blue())};
    const double p[3] = {double(pixel.red() - ground.red()), double(pixel.green() - ground.green()),
                         double(pixel.blue() - ground.blue())};
    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = std::clamp((p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length, 0.0, 1.0);
    double off = 0;
    for (int i = 0; i < 3; ++i) off = std::max(off, std::abs(p[i] - t * d[i]));
    return {static_cast<int>(std::lround(off)), t};
}

// Runs of rows that hold ink, one a line of text.
int InkedLines(const std::vector<int>& inkedRows) {
    int lines = 0;
    for (std::size_t i = 0; i < inkedRows.size(); ++i)
        if (i == 0 || inkedRows[i] != inkedRows[i - 1] + 1) ++lines;
    return lines;
}

TEST_F(MainWindowOnScreen, ComesUpOnlyAfterTheWelcomeBoxIsAnswered) {
    EXPECT_FALSE(Seen().boxId.isEmpty());
    EXPECT_FALSE(Seen().windowShownWithBox) << "the window was on screen while the welcome box was";
    EXPECT_TRUE(Seen().boxGoneAfterReturn) << "Return left the welcome box on screen";
}

TEST_F(MainWindowOnScreen, ClientAreaHasTheLayoutSize) {
    const QSize expected = ClientSize();
    EXPECT_LE(std::abs(Seen().windowSize.width() - expected.width()), 1) << Seen().windowSize.width();
    EXPECT_LE(std::abs(Seen().windowSize.height() - expected.height()), 1) << Seen().windowSize.height();
}

// Both as window managers read it today and as older ones do, whatever the
// locale the program runs in.
TEST_F(MainWindowOnScreen, CaptionIsTheProgramName) {
    const std::string_view start = drill::messages::StartCaption;
    const QString caption = QString::fromUtf8(start.data(), static_cast<qsizetype>(start.size()));
    EXPECT_EQ(Seen().caption, QStringLiteral("_NET_WM_NAME = \"%1\"").arg(caption));
    EXPECT_EQ(Seen().legacyCaption, QStringLiteral("WM_NAME = \"%1\"").arg(caption));
}

TEST_F(MainWindowOnScreen, OffersNoMinimizeOrMaximize) {
    const QStringList words = Seen().motifHints.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    ASSERT_GE(words.size(), 3) << Seen().motifHints.toStdString();
    bool ok[3] = {};
    const unsigned flags = words[0].trimmed().toUInt(&ok[0], 0);
    const unsigned functions = words[1].trimmed().toUInt(&ok[1], 0);
    const unsigned decorations = words[2].trimmed().toUInt(&ok[2], 0);
    ASSERT_TRUE(ok[0] && ok[1] && ok[2]) << Seen().motifHints.toStdString();

    ASSERT_TRUE(flags & HintsFunctions);
    EXPECT_FALSE(functions & FunctionAll) << "\"all\" would mean every function but the ones named";
    EXPECT_FALSE(functions & (FunctionMinimize | FunctionMaximize));
    EXPECT_EQ(functions & (FunctionResize | FunctionMove | FunctionClose),
              FunctionResize | FunctionMove | FunctionClose);

    ASSERT_TRUE(flags & HintsDecorations);
    EXPECT_FALSE(decorations & DecorAll);
    EXPECT_FALSE(decorations & (DecorMinimize | DecorMaximize));
    EXPECT_EQ(decorations & (DecorBorder | DecorTitle), DecorBorder | DecorTitle);
}

TEST_F(MainWindowOnScreen, KeepsAnOrdinarySizableBorder) {
    const auto size = [&](const char* which) {
        const auto match = QRegularExpression(QStringLiteral("%1 size: (\\d+) by (\\d+)").arg(QLatin1String(which)))
                               .match(Seen().normalHints);
        return match.hasMatch() ? std::optional(QSize(match.captured(1).toInt(), match.captured(2).toInt()))
                                : std::nullopt;
    };
    const auto minimum = size("minimum");
    const auto maximum = size("maximum");
    EXPECT_FALSE(minimum && maximum && *minimum == *maximum)
        << "the window is fixed in size: " << Seen().normalHints.toStdString();
}

TEST_F(MainWindowOnScreen, CarriesItsIcon) {
    EXPECT_TRUE(Seen().icon.contains(QStringLiteral("Icon (64 x 64)"))) << Seen().icon.left(200).toStdString();
}

TEST_F(MainWindowOnScreen, OpensTheResultsFileInItsWorkingFolderAndEndsWhenAsked) {
    EXPECT_TRUE(Seen().resultsFileOpened);
    EXPECT_TRUE(Seen().programEndedWhenAsked);
}

TEST_F(MainWindowOnScreen, ShowsTheButtonFaceWhereNoElementLies) {
    const QColor ground = ButtonFace();
    int stray = 0;
    std::string firstStray;
    for (const QPoint point : Owners().FreePoints()) {
        if (Same(At(point), ground)) continue;
        if (stray++ == 0)
            firstStray = "at " + std::to_string(point.x()) + "," + std::to_string(point.y()) + " " +
                         At(point).name().toStdString();
    }
    EXPECT_EQ(stray, 0) << "pixels drawn outside every element, the first " << firstStray << " on ground "
                        << ground.name().toStdString();
}

TEST_F(MainWindowOnScreen, LettersEachCaptionInItsColourAndAlignment) {
    const Owners owners;
    const QColor ground = ButtonFace();
    int captions = 0;
    for (const auto* label : SeenElements()) {
        if (label->kind != window::ElementKind::Label || label->caption.empty()) continue;
        ++captions;
        SCOPED_TRACE(std::string(label->role));
        const QColor ink = FromBgr(*label->textColour);
        const QRect place = PixelRect(*label->place);

        int solid = 0, worst = 0;
        QRect inked;
        std::vector<int> inkedRows;
        for (const QPoint point : owners.PointsOf(*label)) {
            const InkMix mix = Mix(At(point), ground, ink);
            worst = std::max(worst, mix.offBlend);
            if (Same(At(point), ink)) ++solid;
            if (mix.ink < 0.5) continue;
            inked |= QRect(point, QSize(1, 1));
            if (inkedRows.empty() || inkedRows.back() != point.y()) inkedRows.push_back(point.y());
        }
        EXPECT_LE(worst, BlendTolerance) << "a colour other than " << ink.name().toStdString() << " on the ground";
        EXPECT_GE(solid, SolidInkPixels) << "too little of the caption in " << ink.name().toStdString();
        ASSERT_FALSE(inked.isEmpty());

        switch (label->alignment) {
        case window::Alignment::Right:
            EXPECT_LE(place.right() - inked.right(), AlignmentSlack);
            break;
        case window::Alignment::Left:
            EXPECT_LE(inked.left() - place.left(), AlignmentSlack);
            break;
        case window::Alignment::Centre:
            EXPECT_LE(std::abs((inked.left() + inked.right()) - (place.left() + place.right())), 2 * AlignmentSlack);
            break;
        case window::Alignment::None:
            ADD_FAILURE() << "a caption without an alignment";
        }
        const auto lines = CaptionLines.find(label->role);
        EXPECT_EQ(InkedLines(inkedRows), lines == CaptionLines.end() ? 1 : lines->second);
    }
    EXPECT_EQ(captions, 5);
}

TEST_F(MainWindowOnScreen, LeavesTheProblemLabelBlank) {
    const Owners owners;
    for (const auto* label : SeenElements()) {
        if (label->kind != window::ElementKind::Label || !label->caption.empty()) continue;
        SCOPED_TRACE(std::string(label->role));
        const auto points = owners.PointsOf(*label);
        ASSERT_FALSE(points.empty());
        for (const QPoint point : points) ASSERT_TRUE(Same(At(point), ButtonFace())) << point.x() << "," << point.y();
    }
}

TEST_F(MainWindowOnScreen, ShowsTheListsWithWhiteFields) {
    const QColor field = QApplication::palette().color(QPalette::Active, QPalette::Base);
    int lists = 0;
    for (const auto* list : SeenElements()) {
        if (list->kind != window::ElementKind::ComboBox) continue;
        ++lists;
        SCOPED_TRACE(std::string(list->role));
        // The edit field: the left half of the list, clear of its frame and
        // of the text cursor at its left edge.
        const QRect place = PixelRect(*list->place).adjusted(2 * FrameWidth, FrameWidth, 0, -FrameWidth);
        const QRect edit(place.topLeft(), QSize(place.width() / 2, place.height()));
        for (int y = edit.top(); y <= edit.bottom(); ++y)
            for (int x = edit.left(); x <= edit.right(); ++x)
                ASSERT_TRUE(Same(At({x, y}), field)) << x << "," << y;
    }
    EXPECT_EQ(lists, 3);
}

TEST_F(MainWindowOnScreen, ShowsTheTextBoxesDisabledAndEmpty) {
    const QPalette colours = QApplication::palette();
    const QColor disabled = colours.color(QPalette::Disabled, QPalette::Base);
    ASSERT_FALSE(Same(disabled, colours.color(QPalette::Active, QPalette::Base)));
    int boxes = 0;
    for (const auto* box : SeenElements()) {
        if (box->kind != window::ElementKind::TextBox) continue;
        ++boxes;
        SCOPED_TRACE(std::string(box->role));
        const QRect place = PixelRect(*box->place);
        const QRect inside = place.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ASSERT_TRUE(Same(At({x, y}), disabled)) << x << "," << y;
        // Its frame still marks it out from the ground.
        int frame = 0;
        for (int x = place.left(); x <= place.right(); ++x)
            if (!Same(At({x, place.top()}), ButtonFace()) || !Same(At({x, place.top() + 1}), ButtonFace())) ++frame;
        EXPECT_GE(frame, place.width() / 2);
    }
    EXPECT_EQ(boxes, 2);
}

TEST_F(MainWindowOnScreen, ShowsTheStartPictureCentredAtItsOwnSize) {
    const QImage picture = QImage(QStringLiteral(TSIFROKRUT_START_PICTURE)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const QRect button = PixelRect(*Element("startButton").place);
    const QRect face = button.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);

    // The picture's ground, its commonest colour, is pale yellow-green.
    std::map<QRgb, int> counts;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x) ++counts[At({x, y}).rgb()];
    const QColor ground(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first);
    EXPECT_GT(ground.lightness(), 180) << ground.name().toStdString();
    EXPECT_GE(ground.green(), ground.red()) << ground.name().toStdString();
    EXPECT_GT(ground.red(), ground.blue() + 30) << ground.name().toStdString();
    EXPECT_FALSE(Same(ground, ButtonFace()));

    EXPECT_TRUE(PlacedUnscaled(Seen().shot, picture, button, face))
        << "the button's face is not the picture, centred and unstretched";
}

}  // namespace
