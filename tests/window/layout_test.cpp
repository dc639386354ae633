#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "box_presser.h"
#include "window/element_font.h"
#include "window/layout.h"
#include "window_fixture.h"

namespace {

// The window's elements as they must appear: place in twips, text colour as
// 0x00BBGGRR, horizontal alignment, font, caption and tab index.
struct Expected {
    const char* role;
    int left, top, width, height;
    std::optional<std::uint32_t> colour;
    Qt::Alignment alignment;
    double points;
    bool bold;
    bool italic;
    const char* caption;
};

const Expected Widgets[] = {
    {"secondsBox", 2820, 1935, 1098, 552, 0x00000000, Qt::AlignHCenter, 18, true, false, ""},
    {"startButton", 4020, 1760, 2664, 840, std::nullopt, {}, 18, false, false, ""},
    {"minutesList", 5904, 900, 828, 528, 0x00C00000, Qt::AlignLeft, 18, false, false, ""},
    {"levelList", 2430, 900, 828, 528, 0x00C00000, Qt::AlignLeft, 18, false, false, ""},
    {"operationList", 4050, 180, 2650, 528, 0x00C00000, Qt::AlignLeft, 18, false, false, ""},
    {"answerBox", 5520, 2970, 1098, 672, 0x000000C0, Qt::AlignHCenter, 24, true, false, ""},
    {"secondsCaption", 420, 1788, 2184, 864, 0x00800080, Qt::AlignHCenter, 15.6, true, true, "Прошло времени, с"},
    {"minutesCaption", 3504, 960, 2358, 450, 0x00C00000, Qt::AlignHCenter, 18, false, false, "Время, мин."},
    {"levelCaption", 90, 900, 2178, 450, 0x00C00000, Qt::AlignHCenter, 18, false, false, "Уровень"},
    {"operationCaption", 120, 180, 3720, 456, 0x00C00000, Qt::AlignRight, 18, false, false, "Выберите действие"},
    {"problem", 3600, 3010, 1824, 450, 0x000000C0, Qt::AlignRight, 24, false, false, ""},
    {"hint", 180, 2880, 3258, 918, 0x00C00000, Qt::AlignHCenter, 18, false, true,
     "Введите ответ и нажмите \"Enter\""},
};

int Pixels(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

QRect PixelRect(const Expected& e) {
    const QPoint topLeft(Pixels(e.left), Pixels(e.top));
    const QPoint bottomRight(Pixels(e.left + e.width), Pixels(e.top + e.height));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

QColor FromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

using Layout = WindowFixture;

TEST_F(Layout, TheTableHoldsTheFourteenElementsInTheirCreationOrder) {
    // Each element's role in the drill and its identifier, the Qt object name.
    const std::vector<std::pair<std::string, std::string>> elements{
        {"secondsBox", "Text2"},      {"startButton", "Command1"},   {"minutesList", "Combo3"},
        {"levelList", "Combo2"},      {"operationList", "Combo1"},   {"answerBox", "Text1"},
        {"clock", "Timer1"},          {"music", "WindowsMediaPlayer1"}, {"secondsCaption", "Label6"},
        {"minutesCaption", "Label5"}, {"levelCaption", "Label4"},   {"operationCaption", "Label3"},
        {"problem", "Label2"},        {"hint", "Label1"}};
    ASSERT_EQ(window::Layout.size(), elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& [role, identifier] = elements[i];
        EXPECT_EQ(window::Layout[i].role, role);
        EXPECT_EQ(window::Layout[i].objectName, identifier);
        EXPECT_EQ(window.Element(role).objectName().toStdString(), identifier);
        EXPECT_EQ(&window.ElementNamed(identifier), &window.Element(role));
    }
    EXPECT_EQ(window.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(&window.Element("window"), &window);
}

TEST_F(Layout, EveryWidgetSitsWhereTheTwipsSay) {
    for (const Expected& e : Widgets) {
        SCOPED_TRACE(e.role);
        auto& widget = dynamic_cast<QWidget&>(window.Element(e.role));
        EXPECT_EQ(widget.geometry(), PixelRect(e));
        EXPECT_EQ(widget.parentWidget(), &window);
    }
}

TEST_F(Layout, TheClientAreaIs6900By3936TwipsAndKeepsElementsInPlaceOnResize) {
    EXPECT_EQ(window.size(), QSize(460, 262));
    window.resize(700, 500);
    for (const Expected& e : Widgets) {
        SCOPED_TRACE(e.role);
        EXPECT_EQ(dynamic_cast<QWidget&>(window.Element(e.role)).geometry(), PixelRect(e));
    }
}

TEST_F(Layout, FontsAreTheGivenSizesInAFaceWithCyrillicLetters) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const QString family = window::TextFamily();
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic)) << family.toStdString();
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))) {
        EXPECT_EQ(family, QStringLiteral("MS Sans Serif"));
    }
    for (const Expected& e : Widgets) {
        SCOPED_TRACE(e.role);
        const QFont font = dynamic_cast<QWidget&>(window.Element(e.role)).font();
        EXPECT_EQ(font.family(), family);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), e.points);
        EXPECT_EQ(font.bold(), e.bold);
        EXPECT_EQ(font.italic(), e.italic);
        EXPECT_EQ(QFontInfo(font).family(), family) << "the face is really used";
    }
}

TEST_F(Layout, TextColoursAlignmentAndCaptions) {
    for (const Expected& e : Widgets) {
        SCOPED_TRACE(e.role);
        QObject& element = window.Element(e.role);
        if (auto* label = qobject_cast<window::Label*>(&element)) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), FromBgr(*e.colour));
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, e.alignment);
            EXPECT_EQ(label->text().toStdString(), e.caption);
            // The problem keeps to one line; every other caption wraps.
            const bool oneLine = std::string_view(e.role) == "problem";
            EXPECT_EQ(label->Fit(), oneLine ? window::CaptionFit::OneLine : window::CaptionFit::Wrap);
            EXPECT_EQ(label->wordWrap(), !oneLine);
            EXPECT_FALSE(label->autoFillBackground()) << "labels let the window's colour through";
        } else if (auto* box = qobject_cast<window::TextBox*>(&element)) {
            EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), FromBgr(*e.colour));
            EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, e.alignment);
        } else if (auto* list = qobject_cast<window::ComboBox*>(&element)) {
            EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Text), FromBgr(*e.colour));
            EXPECT_EQ(list->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, e.alignment);
        } else {
            EXPECT_TRUE(qobject_cast<window::PictureButton*>(&element));
            EXPECT_FALSE(e.colour);
        }
    }
}

TEST_F(Layout, ListsHoldTheirItemsLetterForLetter) {
    const QStringList operations{" Сложение", " Вычитание", " Умножение", " Деление", " 4 действия", " Случайные"};
    const QStringList numbers{" 1", " 2", " 3", " 4", " 5"};
    const std::pair<const char*, QStringList> lists[] = {
        {"operationList", operations}, {"levelList", numbers}, {"minutesList", numbers}};
    for (const auto& [name, items] : lists) {
        SCOPED_TRACE(name);
        window::ComboBox& list = Combo(name);
        QStringList held;
        for (int i = 0; i < list.count(); ++i) held << list.itemText(i);
        EXPECT_EQ(held, items);
        EXPECT_TRUE(list.isEditable());
        EXPECT_EQ(list.insertPolicy(), QComboBox::NoInsert);
    }
}

TEST_F(Layout, TheWindowHasACloseButtonButNoMinimizeOrMaximize) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QImage icon = window.windowIcon().pixmap(64).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon, QImage(QStringLiteral(":/pictures/icon.png")).convertToFormat(QImage::Format_RGB32));
}

TEST_F(Layout, TheTimerAndThePlayerAreThereUnseen) {
    EXPECT_EQ(Clock().interval(), 1000);
    EXPECT_FALSE(Clock().isActive());
    EXPECT_EQ(Player().Tune(), nullptr) << "no multimedia before the first drill";
    EXPECT_EQ(qobject_cast<QWidget*>(&window.Element("clock")), nullptr);
    EXPECT_EQ(qobject_cast<QWidget*>(&window.Element("music")), nullptr);
}

// What of the window has been read so far that the welcome box does not
// need: each element's face and the icon. (The Start picture is read when it
// is first drawn, and made ready with them.)
std::vector<std::string> ReadSoFar(window::MainWindow& window) {
    std::vector<std::string> read;
    for (const Expected& e : Widgets)
        if (dynamic_cast<QWidget&>(window.Element(e.role)).testAttribute(Qt::WA_SetFont))
            read.push_back(std::string(e.role) + "'s font");
    if (window.testAttribute(Qt::WA_SetWindowIcon)) read.push_back("the icon");
    return read;
}

// Calls back on every paint of any widget.
class PaintSpy final : public QObject {
public:
    explicit PaintSpy(std::function<void(QObject&)> painted) : painted_(std::move(painted)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_(*watched);
        return false;
    }

private:
    std::function<void(QObject&)> painted_;
};

// The welcome box is painted before anything it does not need is read; the
// rest is read while it is up, so the window is ready when it goes.
TEST_F(Layout, TheWindowIsPreparedWhileTheWelcomeBoxIsUpNotBefore) {
    std::optional<std::vector<std::string>> readWhenBoxPainted;
    PaintSpy spy([&](QObject& painted) {
        if (!readWhenBoxPainted && qobject_cast<QMessageBox*>(&painted) != nullptr)
            readWhenBoxPainted = ReadSoFar(window);
    });
    std::vector<std::string> readWhileBoxUp;
    BoxPresser ok([&](QMessageBox& box) {
        QTest::qWait(200);
        readWhileBoxUp = ReadSoFar(window);
        box.button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(window.Open());
    ASSERT_TRUE(readWhenBoxPainted.has_value()) << "the welcome box was painted";
    EXPECT_EQ(*readWhenBoxPainted, std::vector<std::string>());
    EXPECT_EQ(readWhileBoxUp.size(), std::size(Widgets) + 1) << "every face and the icon";
}

// With the welcome box never painted (answered before it came up), the
// window is prepared once Load is over, still before it is shown.
TEST_F(Layout, NothingTheWelcomeBoxDoesNotNeedIsReadBeforeItEvenUnpainted) {
    std::vector<std::string> readDuringLoad;
    bool shownBeforePrepared = false;
    QObject::connect(&window, &window::MainWindow::loading, [&] { readDuringLoad = ReadSoFar(window); });
    PaintSpy spy([&](QObject& painted) {
        if (&painted == &window && ReadSoFar(window).size() != std::size(Widgets) + 1) shownBeforePrepared = true;
    });
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(readDuringLoad, std::vector<std::string>());
    EXPECT_EQ(ReadSoFar(window).size(), std::size(Widgets) + 1);
    EXPECT_FALSE(shownBeforePrepared);
}

// The picture is drawn pixel for pixel: centred, unscaled, and cut off at
// the button's face.
TEST_F(Layout, TheStartButtonShowsItsPictureCentredAtItsOwnSizeAndClipped) {
    window::PictureButton& button = StartButton();
    EXPECT_TRUE(button.text().isEmpty());
    const QImage picture = button.Picture().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(245, 66));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage face = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = face.devicePixelRatio();
    const QRect placed = button.PictureRect();
    EXPECT_EQ(placed.size(), picture.size());
    const int leftOver = -placed.left(), rightOver = placed.right() + 1 - button.width();
    const int topOver = -placed.top(), bottomOver = placed.bottom() + 1 - button.height();
    EXPECT_GT(leftOver, 0) << "the picture is wider than the button";
    EXPECT_GT(topOver, 0) << "and taller";
    EXPECT_LE(std::abs(leftOver - rightOver), 1);
    EXPECT_LE(std::abs(topOver - bottomOver), 1);

    const QRect inside = button.FaceRect();
    int compared = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 3) {
        for (int x = inside.left(); x <= inside.right(); x += 3) {
            const QPoint atPicture = QPoint(x, y) - placed.topLeft();
            ASSERT_EQ(face.pixel(QPoint(x, y) * ratio), picture.pixel(atPicture)) << x << "," << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 500);

    // The frame around the face is the button's own, not the picture's.
    int frameFromPicture = 0;
    for (int x = 0; x < button.width(); ++x)
        if (face.pixel(QPoint(x, 0) * ratio) == picture.pixel(QPoint(x, 0) - placed.topLeft())) ++frameFromPicture;
    EXPECT_LT(frameFromPicture, button.width() / 2);
}

}  // namespace
