#include "window_fixture.h"

namespace {

using ChoiceList = WindowFixture;

TEST_F(ChoiceList, APickWithTheMouseRecordsTheChoiceAndSetsTheCaptions) {
    ASSERT_NO_FATAL_FAILURE(Open());
    PickWithMouse(Combo("operationList"), 5);
    EXPECT_EQ(Record().mode, drill::OperationMode::Random);
    EXPECT_EQ(Combo("operationList").currentText(), QStringLiteral(" Случайные"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Случайные действия"));
    EXPECT_EQ(Label("operationCaption").text(), QStringLiteral("Действие"));

    PickWithMouse(Combo("levelList"), 3);
    PickWithMouse(Combo("minutesList"), 4);
    EXPECT_EQ(Record().level, 4);
    EXPECT_EQ(Record().drillMinutes, 5);
    PickWithMouse(Combo("levelList"), 1);
    EXPECT_EQ(Record().level, 2) << "a later pick replaces an earlier one";
}

TEST_F(ChoiceList, TheArrowKeysPickToo) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Combo("operationList").hasFocus() || Combo("operationList").lineEdit()->hasFocus());
    Key(Qt::Key_Down);
    EXPECT_EQ(Record().mode, drill::OperationMode::Addition);
    Key(Qt::Key_Down);
    EXPECT_EQ(Record().mode, drill::OperationMode::Subtraction);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Вычитание"));
}

// Typed text changes no choice, even when it spells an item exactly, and
// whether the edit ends with Enter or by leaving the list; nor is it
// completed to an item.
TEST_F(ChoiceList, TypingIntoTheEditFieldPicksNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct {
        const char* list;
        std::string typed;
        Qt::Key ending;
    } cases[] = {
        {"operationList", " Сложение", Qt::Key_Return},
        {"operationList", " Вы", Qt::Key_Return},
        {"operationList", " Деление", Qt::Key_Tab},
        {"levelList", " 2", Qt::Key_Return},
        {"levelList", " 3", Qt::Key_Tab},
        {"minutesList", " 4", Qt::Key_Return},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " [" + c.typed + "]");
        window::ComboBox& list = Combo(c.list);
        list.setFocus();
        list.lineEdit()->clear();
        TypeInto(*list.lineEdit(), QString::fromStdString(c.typed));
        EXPECT_EQ(list.currentText(), QString::fromStdString(c.typed));
        Key(c.ending);
        EXPECT_EQ(list.ListIndex(), -1);
        EXPECT_EQ(list.count(), c.list == std::string("operationList") ? 6 : 5) << "typing adds no item";
    }
    EXPECT_EQ(Record().mode, std::nullopt);
    EXPECT_EQ(Record().level, 0);
    EXPECT_EQ(Record().drillMinutes, 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Цифрокрут!"));
}

TEST_F(ChoiceList, ListIndexIsThePickUntilTheFieldIsTypedOverOrEmptied) {
    ASSERT_NO_FATAL_FAILURE(Open());
    window::ComboBox& list = Combo("levelList");
    PickWithMouse(list, 2);
    EXPECT_EQ(list.ListIndex(), 2);
    QTest::keyClick(list.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(list.ListIndex(), -1);
    PickWithMouse(list, 4);
    EXPECT_EQ(list.ListIndex(), 4);
    list.SetText("");
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_TRUE(list.currentText().isEmpty());
    PickWithMouse(list, 4);
    EXPECT_EQ(list.ListIndex(), 4) << "the same item can be picked again after emptying";
    EXPECT_EQ(Record().level, 5);
}

}  // namespace
