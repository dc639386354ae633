#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>
#include <deque>
#include <initializer_list>
#include <vector>

#include "drill/drill_form.h"
#include "drill/random_source.h"
#include "results/results_file.h"
#include "window/combo_box.h"
#include "window/event_bindings.h"
#include "window/label.h"
#include "window/main_window.h"
#include "window/program.h"
#include "window/picture_button.h"
#include "window/text_box.h"
#include "window/timer.h"

// The program's window as main() builds it, with the real results file in a
// working folder of its own, driven by keys sent to the window, as a pupil
// without a mouse would.
class KeyboardWindow : public testing::Test {
protected:
    KeyboardWindow() { QDir::setCurrent(folder.path()); }
    ~KeyboardWindow() override {
        window.close();
        QDir::setCurrent(previous);
    }

    // Load with the welcome box answered, then the window on the screen and
    // active, so that keys reach the element with the focus.
    void Open() {
        ASSERT_TRUE(folder.isValid());
        window.Boxes().AnswerNext(drill::box_answer::Ok);
        ASSERT_TRUE(window.Open());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    window::ComboBox& Combo(const char* name) { return window.Element<window::ComboBox>(name); }
    window::TextBox& Text(const char* name) { return window.Element<window::TextBox>(name); }
    window::Label& Label(const char* name) { return window.Element<window::Label>(name); }
    window::PictureButton& Command1() { return window.Element<window::PictureButton>("Command1"); }
    const drill::DrillRecord& Record() const { return form.Record(); }

    // Keys go to whatever has the keyboard: the window's focused element, or
    // a list's drop-down while it is open.
    static void Press(const QKeyCombination& key) {
        QWidget* target = QApplication::activePopupWidget();
        if (target != nullptr && target->focusWidget() != nullptr) target = target->focusWidget();
        if (target == nullptr) target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard";
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    static void Press(std::initializer_list<QKeyCombination> keys) {
        for (const QKeyCombination& key : keys) ASSERT_NO_FATAL_FAILURE(Press(key));
    }
    static void Type(const QString& text) {
        for (const QChar character : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, character.toLatin1());
        }
    }

    // The element that holds the focus, a list counting as focused when its
    // edit field is.
    QWidget* Focused() const {
        QWidget* focused = QApplication::focusWidget();
        if (focused != nullptr && qobject_cast<window::ComboBox*>(focused->parentWidget()) != nullptr)
            return focused->parentWidget();
        return focused;
    }

    // Answers the next message boxes on the screen with keys, one list of
    // keys per box, as they come up.
    void AnswerBoxes(std::initializer_list<std::vector<QKeyCombination>> answers) {
        boxAnswers.insert(boxAnswers.end(), answers);
        boxWatch.setInterval(10);
        boxWatch.callOnTimeout([this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isActiveWindow() || boxAnswers.empty()) return;
            const std::vector<QKeyCombination> keys = boxAnswers.front();
            boxAnswers.pop_front();
            for (const QKeyCombination& key : keys) Press(key);
        });
        boxWatch.start();
    }

    // Seconds of the drill clock, delivered as the running timer's own events.
    void Tick(int seconds) {
        auto& timer = window.Element<window::Timer>("Timer1");
        for (int i = 0; i < seconds; ++i) {
            ASSERT_TRUE(timer.isActive()) << "second " << i + 1;
            QTimerEvent tick(timer.timerId());
            QCoreApplication::sendEvent(&timer, &tick);
        }
    }

    QString previous = QDir::currentPath();
    QTemporaryDir folder;
    results::ResultsFile results;
    drill::SeededRandom random;
    window::Program program{results, random};
    window::MainWindow& window = program.window;
    drill::DrillForm& form = program.form;
    std::deque<std::vector<QKeyCombination>> boxAnswers;
    QTimer boxWatch;
};
