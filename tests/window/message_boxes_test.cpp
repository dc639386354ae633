#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "box_log.h"
#include "box_presser.h"
#include "window/message_boxes.h"

namespace {

using drill::BoxStyle;
namespace answer = drill::box_answer;

TEST(MessageBoxSeam, QueuedAnswersGoToTheNextBoxesInOrderAndEveryBoxIsNoted) {
    QWidget owner;
    window::MessageBoxes queue(owner);
    queue.AnswerNext(answer::Ok);
    queue.AnswerNext(answer::No);
    queue.AnswerNext(answer::Yes);
    BoxLog boxes(queue);
    EXPECT_EQ(boxes.Show("один", BoxStyle::OkOnly, "первый"), answer::Ok);
    EXPECT_EQ(boxes.Show("два\rстроки", BoxStyle::YesNo, " второй"), answer::No);
    EXPECT_EQ(boxes.Show("три", BoxStyle::YesNo, "третий"), answer::Yes);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[1].title, " второй");
    EXPECT_EQ(boxes.Shown()[1].text, "два\rстроки");
    EXPECT_EQ(boxes.Shown()[1].style, BoxStyle::YesNo);
    EXPECT_EQ(boxes.Shown()[1].answer, answer::No);
    EXPECT_EQ(boxes.Shown()[2].answer, answer::Yes);
}

struct RealBoxCase {
    const char* name;
    BoxStyle style;
    BoxPresser::Answer press;
    int expected;
    QStringList buttons;
};

// The real QMessageBox: its look, and the code each of its buttons gives.
TEST(RealMessageBox, ShowsTitleTextAndRussianButtonsAndReturnsTheButtonsCode) {
    const RealBoxCase cases[] = {
        {"OK", BoxStyle::OkOnly, BoxPresser::Press(QMessageBox::Ok), answer::Ok, {"ОК"}},
        {"Yes", BoxStyle::YesNo, BoxPresser::Press(QMessageBox::Yes), answer::Yes, {"Да", "Нет"}},
        {"No", BoxStyle::YesNo, BoxPresser::Press(QMessageBox::No), answer::No, {"Да", "Нет"}},
        {"Enter picks the default, Yes", BoxStyle::YesNo,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, answer::Yes, {"Да", "Нет"}},
        {"Enter closes an OK box", BoxStyle::OkOnly,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, answer::Ok, {"ОК"}},
    };
    for (const RealBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        window::MessageBoxes realBoxes(owner);
        BoxLog boxes(realBoxes);
        BoxPresser presser(c.press);
        EXPECT_EQ(boxes.Show("Решено примеров: 3\rРешено правильно: 2\r\rЗакрыть программу?", c.style,
                             " Ваши успехи"),
                  c.expected);
        const SeenBox& seen = presser.Seen();
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.title, QStringLiteral(" Ваши успехи"));
        EXPECT_EQ(seen.text, QStringLiteral("Решено примеров: 3\nРешено правильно: 2\n\nЗакрыть программу?"));
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.modality, Qt::ApplicationModal);
        QStringList shownButtons = seen.buttonTexts;
        shownButtons.sort();
        QStringList expectedButtons = c.buttons;
        expectedButtons.sort();
        EXPECT_EQ(shownButtons, expectedButtons);
        EXPECT_EQ(seen.defaultButtonText, c.buttons.front());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].answer, c.expected);
    }
}

TEST(RealMessageBox, TextIsShownAsPlainTextNotMarkup) {
    QWidget owner;
    window::MessageBoxes boxes(owner);
    BoxPresser presser(BoxPresser::Press(QMessageBox::Ok));
    boxes.Show("<b>5 < 7</b>", BoxStyle::OkOnly, "Внимание!");
    ASSERT_TRUE(presser.Seen().seen);
    EXPECT_EQ(presser.Seen().format, Qt::PlainText);
}

}  // namespace
