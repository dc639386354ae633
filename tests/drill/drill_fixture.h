#pragma once

#include <gtest/gtest.h>

#include "drill/drill_form.h"
#include "fake_window.h"

// A started program on a fake window: the welcome box is shown, the
// generator seeded and the results file opened.
class DrillFixture : public testing::Test {
protected:
    static constexpr double StartTime = 45296.75;  // 12:34:56.75

    fake::Window window;
    fake::FixedRandom random{{0.0}};
    fake::Results results{window.log};
    drill::DrillForm form{window.elements(), random, results, [] { return StartTime; }};

    void SetUp() override { form.OnLoad(); }

    void Pick(fake::ComboBox& list, int index, void (drill::DrillForm::*click)()) {
        list.index = index;
        (form.*click)();
    }
    void Choose(int operationIndex, int levelIndex, int minutesIndex) {
        Pick(window.operationList, operationIndex, &drill::DrillForm::OnOperationPicked);
        Pick(window.levelList, levelIndex, &drill::DrillForm::OnLevelPicked);
        Pick(window.minutesList, minutesIndex, &drill::DrillForm::OnMinutesPicked);
    }
    void StartDrill(int operationIndex = 0, int levelIndex = 0, int minutesIndex = 0) {
        Choose(operationIndex, levelIndex, minutesIndex);
        form.OnStart();
    }
    void Type(const std::string& text) {
        window.answerBox.text = text;
        form.OnAnswerKey(13);
    }
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) form.OnTick();
    }
    const drill::DrillRecord& record() const { return form.Record(); }
};
