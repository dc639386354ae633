#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "drill/drill_form.h"
#include "drill/drill_journal.h"
#include "drill/random_source.h"
#include "box_log.h"
#include "fake_results.h"
#include "results/results_file.h"
#include "user_actions.h"
#include "window/combo_box.h"
#include "window/label.h"
#include "window/main_window.h"
#include "window/message_boxes.h"
#include "window/music_player.h"
#include "window/picture_button.h"
#include "window/program.h"
#include "window/qt_colour.h"
#include "window/text_box.h"
#include "window/timer.h"

// The real window with its events bound to the real handlers, as the program
// builds it, writing to the results log `Results` and telling the journal
// `Journal`, in a working folder of its own. Elements are reached by their
// roles ("answerBox", "clock" ...).
template <typename Results, typename Journal = drill::NoJournal>
class BasicWindowFixture : public testing::Test {
protected:
    BasicWindowFixture() {
        QDir::setCurrent(folder.path());
        boxes.ShowWith(window.Boxes());
    }
    ~BasicWindowFixture() override {
        window.close();
        QDir::setCurrent(previousFolder);
    }

    QString previousFolder = QDir::currentPath();
    QTemporaryDir folder;
    Results results;
    Journal journal;
    drill::SeededRandom random;
    BoxLog boxes;  // every box the drill showed
    window::Program program{results, random, boxes, journal};
    window::MainWindow& window = program.window;
    drill::DrillForm& form = program.form;

    // Load with the welcome box answered, then the window on the screen and
    // active, so that keys reach the element with the focus.
    void Open() {
        ASSERT_TRUE(folder.isValid());
        window.Boxes().AnswerNext(drill::BoxAnswer::Ok);
        ASSERT_TRUE(window.Open());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    window::Label& Label(const char* role) { return window.Element<window::Label>(role); }
    window::TextBox& Text(const char* role) { return window.Element<window::TextBox>(role); }
    window::ComboBox& Combo(const char* role) { return window.Element<window::ComboBox>(role); }
    window::PictureButton& StartButton() { return window.Element<window::PictureButton>("startButton"); }
    window::Timer& Clock() { return window.Element<window::Timer>("clock"); }
    window::MusicPlayer& Player() { return window.Element<window::MusicPlayer>("music"); }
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

    // Keys straight to whatever has the keyboard: the window's focused
    // element, or a list's drop-down while it is open.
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
    static void TypeIntoFocus(const QString& text) {
        for (const QChar character : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, character.toLatin1());
        }
    }

    // The element that holds the focus, a list counting as focused when its
    // edit field is.
    static QWidget* Focused() {
        QWidget* focused = QApplication::focusWidget();
        if (focused != nullptr && qobject_cast<window::ComboBox*>(focused->parentWidget()) != nullptr)
            return focused->parentWidget();
        return focused;
    }

    void Choose(int operation, int level, int minutes) {
        PickWithMouse(Combo("operationList"), operation);
        PickWithMouse(Combo("levelList"), level);
        PickWithMouse(Combo("minutesList"), minutes);
    }
    void PressStart() {
        QTest::mouseClick(&StartButton(), Qt::LeftButton, {}, StartButton().rect().center());
    }

    // Answers the next message boxes on the screen with keys, one list of
    // keys per box, as they come up: at once, or once a box at the end of a
    // drill has been up long enough to take keys.
    void AnswerBoxes(std::initializer_list<std::vector<QKeyCombination>> answers) {
        boxAnswers.insert(boxAnswers.end(), answers);
        boxWatch.setInterval(10);
        boxWatch.callOnTimeout([this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isActiveWindow() || boxAnswers.empty()) {
                boxUp.invalidate();
                return;
            }
            if (!boxUp.isValid()) boxUp.start();
            const std::optional<drill::BoxKind> kind = window.Boxes().KindOnScreen();
            if (kind && window::MessageBoxes::WaitsForQuietKeys(*kind) &&
                boxUp.elapsed() <= window::MessageBoxes::KeyQuiet.count() + QuietMarginMs)
                return;
            boxUp.invalidate();
            const std::vector<QKeyCombination> keys = boxAnswers.front();
            boxAnswers.pop_front();
            for (const QKeyCombination& key : keys) Press(key);
        });
        boxWatch.start();
    }

    // Seconds of the drill clock, delivered as the running timer's own events.
    void Tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            ASSERT_TRUE(Clock().isActive()) << "second " << i + 1;
            QTimerEvent tick(Clock().timerId());
            QCoreApplication::sendEvent(&Clock(), &tick);
        }
    }

    std::filesystem::path ResultsPath() const {
        return std::filesystem::path(folder.path().toStdString()) / std::string(results::ResultsFileName);
    }

private:
    // How much longer than the boxes' quiet time the answers wait.
    static constexpr int QuietMarginMs = 150;

    std::deque<std::vector<QKeyCombination>> boxAnswers;
    QTimer boxWatch;
    QElapsedTimer boxUp;
};

// Only the results file is a fake.
using WindowFixture = BasicWindowFixture<FakeResults>;

// The real window writing to the real results file.
using RealFileWindow = BasicWindowFixture<results::ResultsFile>;
