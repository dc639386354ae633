#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimerEvent>
#include <string>

#include "drill/drill_form.h"
#include "drill/elements.h"
#include "drill/random_source.h"
#include "fake_results.h"
#include "user_actions.h"
#include "window/combo_box.h"
#include "window/event_bindings.h"
#include "window/label.h"
#include "window/main_window.h"
#include "window/program.h"
#include "window/music_player.h"
#include "window/picture_button.h"
#include "window/qt_colour.h"
#include "window/text_box.h"
#include "window/timer.h"

// The real window with its events bound to the real handlers, as the program
// builds it, writing to the results log `Results`.
template <typename Results>
class BasicWindowFixture : public testing::Test {
protected:
    Results results;
    drill::SeededRandom random;
    window::Program program{results, random};
    window::MainWindow& window = program.window;
    drill::DrillForm& form = program.form;

    // Load with the welcome box answered, then the window on the screen and
    // active, so that keys reach the element with the focus.
    void Open() {
        window.Boxes().AnswerNext(drill::box_answer::Ok);
        ASSERT_TRUE(window.Open());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    window::Label& Label(const char* name) { return window.Element<window::Label>(name); }
    window::TextBox& Text(const char* name) { return window.Element<window::TextBox>(name); }
    window::ComboBox& Combo(const char* name) { return window.Element<window::ComboBox>(name); }
    window::PictureButton& Command1() { return window.Element<window::PictureButton>("Command1"); }
    window::Timer& Timer1() { return window.Element<window::Timer>("Timer1"); }
    window::MusicPlayer& Player() { return window.Element<window::MusicPlayer>("WindowsMediaPlayer1"); }
    const drill::DrillRecord& Record() const { return form.Record(); }

    // Keys go to the window and from there to whatever holds the focus.
    void Key(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }
    void Type(const std::string& characters) {
        for (const char c : characters) QTest::keyClick(window.windowHandle(), c);
    }
    void Answer(const std::string& characters) {
        Type(characters);
        Key(Qt::Key_Return);
    }

    void Choose(int operation, int level, int minutes) {
        PickWithMouse(Combo("Combo1"), operation);
        PickWithMouse(Combo("Combo2"), level);
        PickWithMouse(Combo("Combo3"), minutes);
    }
    void PressStart() {
        QTest::mouseClick(&Command1(), Qt::LeftButton, {}, Command1().rect().center());
    }

    // One tick of the drill clock, delivered as the running timer's own event.
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(Timer1().isActive()) << "tick " << i + 1;
            QTimerEvent tick(Timer1().timerId());
            QCoreApplication::sendEvent(&Timer1(), &tick);
        }
    }
};

// Only the results file is a fake.
using WindowFixture = BasicWindowFixture<FakeResults>;
