#include "drill_form.h"

#include <utility>

#include "answer_reader.h"
#include "choice_lock.h"
#include "messages.h"
#include "number_text.h"
#include "operation_kinds.h"

namespace drill {

namespace {

constexpr int EnterKey = 13;

std::string Text(std::string_view s) { return std::string(s); }

// A list position as the 1-based choice it stands for, or 0 for none.
std::uint8_t ChoiceFromList(int listIndex, std::size_t itemCount) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= itemCount) return 0;
    return static_cast<std::uint8_t>(listIndex + 1);
}

}  // namespace

DrillForm::DrillForm(WindowElements elements, RandomSource& random, ResultsLog& results,
                     std::function<double()> secondsSinceMidnight)
    : DrillForm(elements, random, results, noJournal_, std::move(secondsSinceMidnight)) {}

DrillForm::DrillForm(WindowElements elements, RandomSource& random, ResultsLog& results, DrillJournal& journal,
                     std::function<double()> secondsSinceMidnight, MonotonicClock clock)
    : ui_(elements),
      problems_(record_, elements.problem, random),
      random_(random),
      results_(results),
      journal_(journal),
      secondsSinceMidnight_(std::move(secondsSinceMidnight)),
      clock_(std::move(clock)) {}

void DrillForm::OnLoad() {
    ui_.boxes.Show(BoxKind::Welcome, Text(messages::WelcomeText), BoxStyle::OkOnly, Text(messages::WelcomeTitle));
    random_.Seed(secondsSinceMidnight_());
    if (auto failure = results_.Open()) FailOnResults(*failure);
}

void DrillForm::OnUnload() {
    if (drillRunning_) {
        drillRunning_ = false;
        journal_.DrillEnded(DrillEnding::WindowClosed, record_.solvedCount, record_.correctCount);
    }
    results_.Close();
}

void DrillForm::OnOperationPicked() {
    const auto row = OperationKindAt(ui_.operationList.ListIndex());
    if (!row) return;
    record_.mode = row->mode;
    record_.operationName = Text(row->name);
    ui_.operationCaption.SetCaption(Text(messages::OperationCaption));
    ui_.window.SetCaption(record_.operationName);
}

void DrillForm::OnLevelPicked() {
    if (auto level = ChoiceFromList(ui_.levelList.ListIndex(), LevelItems.size())) record_.level = level;
}

void DrillForm::OnMinutesPicked() {
    if (auto minutes = ChoiceFromList(ui_.minutesList.ListIndex(), MinuteItems.size()))
        record_.drillMinutes = minutes;
}

void DrillForm::OnStart() {
    if (AllChosen())
        BeginDrill();
    else
        RefuseStart();
}

bool DrillForm::AllChosen() const {
    return record_.mode && record_.level > 0 && record_.drillMinutes > 0;
}

void DrillForm::BeginDrill() {
    SetChoiceLocked(ui_.operationCaption, ui_.operationList, true);
    SetChoiceLocked(ui_.levelCaption, ui_.levelList, true);
    SetChoiceLocked(ui_.minutesCaption, ui_.minutesList, true);
    ui_.startButton.SetVisible(false);
    ui_.answerBox.SetEnabled(true);
    ui_.clock.SetEnabled(true);
    record_.solvedCount = 0;
    record_.correctCount = 0;
    record_.elapsedSeconds = 0;
    record_.elapsedMinutes = 0;
    drillRunning_ = true;
    journal_.DrillBegun({StoredCode(*record_.mode), record_.operationName, record_.level, record_.drillMinutes});
    problems_.MakeNext();
    problemShownAt_ = clock_();
    ui_.answerBox.SetText("");
    ui_.answerBox.SetFocus();
    ui_.music.SetUrl(Text(messages::MusicFile));
}

void DrillForm::RefuseStart() {
    const bool noOperation = !record_.mode;
    const bool noLevel = record_.level == 0;
    std::string text = Text(messages::MissingLead);
    if (noOperation) text += messages::MissingOperation;
    if (noLevel) {
        if (noOperation) text += ",";
        text += messages::MissingLevel;
    }
    if (record_.drillMinutes == 0) {
        if (noOperation || noLevel) text += ",";
        text += messages::MissingMinutes;
    }
    text += ".";
    ui_.boxes.Show(BoxKind::MissingChoice, text, BoxStyle::OkOnly, Text(messages::MissingTitle));
}

void DrillForm::OnAnswerKey(int keyCode) {
    if (keyCode == EnterKey) CheckAnswer();
}

void DrillForm::CheckAnswer() {
    const auto entered = clock_();
    std::string typedText = ui_.answerBox.Text();
    const double typed = ReadAnswer(typedText);
    const bool right = typed == static_cast<double>(record_.expectedAnswer);
    if (right) {
        ++record_.correctCount;
        ui_.window.SetBackColour(colours::RightAnswer);
    } else {
        ui_.window.SetBackColour(colours::WrongAnswer);
    }
    ++record_.solvedCount;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(entered - problemShownAt_);
    journal_.AnswerJudged({problems_.Shown(), record_.firstNumber, record_.secondNumber, record_.expectedAnswer,
                           std::move(typedText), typed, right, took.count()});
    problems_.MakeNext();
    problemShownAt_ = clock_();
    ui_.answerBox.SetText("");
    ui_.answerBox.SetFocus();
}

void DrillForm::OnTick() {
    ++record_.elapsedSeconds;
    ui_.secondsBox.SetText(NumberText(static_cast<std::uint32_t>(record_.elapsedSeconds)));
    if (record_.elapsedSeconds % 60 != 0) return;
    ++record_.elapsedMinutes;
    if (record_.elapsedMinutes < record_.drillMinutes) return;
    EndDrill();
}

void DrillForm::EndDrill() {
    ui_.clock.SetEnabled(false);
    ui_.problem.SetCaption("");
    ui_.answerBox.SetText("");
    ui_.answerBox.SetEnabled(false);
    drillRunning_ = false;
    journal_.DrillEnded(DrillEnding::TimeUp, record_.solvedCount, record_.correctCount);
    ui_.boxes.Show(BoxKind::TimeUp, Text(messages::TimeUpText), BoxStyle::OkOnly, Text(messages::TimeUpTitle));
    ui_.music.Close();
    ui_.window.SetBackColour(colours::ButtonFace);

    const std::string summary = Text(messages::SummarySolved) + NumberText(record_.solvedCount) + "\r" +
                                Text(messages::SummaryCorrect) + NumberText(record_.correctCount) + "\r\r" +
                                Text(messages::SummaryQuestion);
    const BoxAnswer closeChoice =
        ui_.boxes.Show(BoxKind::Summary, summary, BoxStyle::YesNo, Text(messages::SummaryTitle));

    const DrillOutcome outcome{record_.operationName, record_.level, record_.drillMinutes,
                               record_.solvedCount, record_.correctCount};
    if (auto failure = results_.Append(outcome)) {
        FailOnResults(*failure);
        return;
    }

    if (closeChoice == BoxAnswer::Yes)
        ui_.window.Unload();
    else
        SetUpNewDrill();
}

void DrillForm::SetUpNewDrill() {
    SetChoiceLocked(ui_.operationCaption, ui_.operationList, false);
    ui_.secondsBox.SetText("");
    SetChoiceLocked(ui_.levelCaption, ui_.levelList, false);
    SetChoiceLocked(ui_.minutesCaption, ui_.minutesList, false);
    ui_.startButton.SetVisible(true);
    ui_.operationCaption.SetCaption(Text(messages::ChooseOperationCaption));
    ui_.window.SetCaption(Text(messages::StartCaption));
    record_.mode.reset();
    record_.level = 0;
    record_.drillMinutes = 0;
}

// A drill whose result cannot be recorded must not go on: tell the pupil why
// and end the program with a failure status.
void DrillForm::FailOnResults(const std::string& reason) {
    ui_.clock.SetEnabled(false);
    ui_.boxes.Show(BoxKind::ResultsFault, reason + "\r\r" + Text(messages::ResultsFaultClosing), BoxStyle::OkOnly,
                   Text(messages::ResultsFaultTitle));
    results_.Close();
    ui_.window.Terminate(1);
}

}  // namespace drill
