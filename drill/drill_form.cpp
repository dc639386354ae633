#include "drill_form.h"

#include <utility>

#include "answer_reader.h"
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

DrillForm::DrillForm(Roster roster, RandomSource& random, ResultsLog& results,
                     std::function<double()> secondsSinceMidnight)
    : ui_(roster),
      problems_(record_, roster.Label2, random),
      random_(random),
      results_(results),
      secondsSinceMidnight_(std::move(secondsSinceMidnight)) {}

void DrillForm::Form1Load() {
    ui_.Boxes.Show(Text(messages::WelcomeText), BoxStyle::OkOnly, Text(messages::WelcomeTitle));
    random_.Seed(secondsSinceMidnight_());
    if (auto failure = results_.Open()) FailOnResults(*failure);
}

void DrillForm::Form1Unload() { results_.Close(); }

void DrillForm::Combo1Click() {
    const auto row = OperationKindAt(ui_.Combo1.ListIndex());
    if (!row) return;
    record_.OperationKind = row->code;
    record_.OperationName = Text(row->name);
    ui_.Label3.SetCaption(Text(messages::OperationCaption));
    ui_.Form1.SetCaption(record_.OperationName);
}

void DrillForm::Combo2Click() {
    if (auto level = ChoiceFromList(ui_.Combo2.ListIndex(), LevelItems.size())) record_.Level = level;
}

void DrillForm::Combo3Click() {
    if (auto minutes = ChoiceFromList(ui_.Combo3.ListIndex(), MinuteItems.size()))
        record_.DrillMinutes = minutes;
}

void DrillForm::Command1Click() {
    if (AllChosen())
        BeginDrill();
    else
        RefuseStart();
}

bool DrillForm::AllChosen() const {
    return record_.OperationKind > 0 && record_.Level > 0 && record_.DrillMinutes > 0;
}

void DrillForm::BeginDrill() {
    SetChoiceLocked(ui_.Label3, ui_.Combo1, true);
    SetChoiceLocked(ui_.Label4, ui_.Combo2, true);
    SetChoiceLocked(ui_.Label5, ui_.Combo3, true);
    ui_.Command1.SetVisible(false);
    ui_.Text1.SetEnabled(true);
    ui_.Timer1.SetEnabled(true);
    record_.SolvedCount = 0;
    record_.CorrectCount = 0;
    record_.ElapsedSeconds = 0;
    record_.ElapsedMinutes = 0;
    problems_.Task();
    ui_.Text1.SetText("");
    ui_.Text1.SetFocus();
    ui_.WindowsMediaPlayer1.SetUrl(Text(messages::MusicFile));
}

void DrillForm::RefuseStart() {
    const bool noOperation = record_.OperationKind == 0;
    const bool noLevel = record_.Level == 0;
    record_.PromptText = Text(messages::MissingLead);
    if (noOperation) record_.PromptText += messages::MissingOperation;
    if (noLevel) {
        if (noOperation) record_.PromptText += ",";
        record_.PromptText += messages::MissingLevel;
    }
    if (record_.DrillMinutes == 0) {
        if (noOperation || noLevel) record_.PromptText += ",";
        record_.PromptText += messages::MissingMinutes;
    }
    record_.PromptText += ".";
    ShowPrompt(BoxStyle::OkOnly, messages::MissingTitle);
}

void DrillForm::Text1KeyPress(int keyAscii) {
    if (keyAscii == EnterKey) CheckAnswer();
}

void DrillForm::CheckAnswer() {
    const double typed = ReadAnswer(ui_.Text1.Text());
    if (typed == static_cast<double>(record_.Answer)) {
        ++record_.CorrectCount;
        ui_.Form1.SetBackColour(colours::RightAnswer);
    } else {
        ui_.Form1.SetBackColour(colours::WrongAnswer);
    }
    ++record_.SolvedCount;
    problems_.Task();
    ui_.Text1.SetText("");
    ui_.Text1.SetFocus();
}

void DrillForm::Timer1Timer() {
    ++record_.ElapsedSeconds;
    ui_.Text2.SetText(NumberText(static_cast<std::uint32_t>(record_.ElapsedSeconds)));
    if (record_.ElapsedSeconds % 60 != 0) return;
    ++record_.ElapsedMinutes;
    if (record_.ElapsedMinutes < record_.DrillMinutes) return;
    EndDrill();
}

void DrillForm::EndDrill() {
    ui_.Timer1.SetEnabled(false);
    ui_.Label2.SetCaption("");
    ui_.Text1.SetText("");
    ui_.Text1.SetEnabled(false);
    ui_.Boxes.Show(Text(messages::TimeUpText), BoxStyle::OkOnly, Text(messages::TimeUpTitle));
    ui_.WindowsMediaPlayer1.Close();
    ui_.Form1.SetBackColour(colours::ButtonFace);

    record_.PromptText = Text(messages::SummarySolved) + NumberText(record_.SolvedCount) + "\r" +
                         Text(messages::SummaryCorrect) + NumberText(record_.CorrectCount) +
                         "\r\r" + Text(messages::SummaryQuestion);
    record_.CloseChoice = static_cast<std::uint8_t>(ShowPrompt(BoxStyle::YesNo, messages::SummaryTitle));

    const DrillOutcome outcome{record_.OperationName, record_.Level, record_.DrillMinutes,
                               record_.SolvedCount, record_.CorrectCount};
    if (auto failure = results_.Append(outcome)) {
        FailOnResults(*failure);
        return;
    }

    if (record_.CloseChoice == box_answer::Yes)
        ui_.Form1.Unload();
    else
        SetUpNewDrill();
}

void DrillForm::SetUpNewDrill() {
    SetChoiceLocked(ui_.Label3, ui_.Combo1, false);
    ui_.Text2.SetText("");
    SetChoiceLocked(ui_.Label4, ui_.Combo2, false);
    SetChoiceLocked(ui_.Label5, ui_.Combo3, false);
    ui_.Command1.SetVisible(true);
    ui_.Label3.SetCaption(Text(messages::ChooseOperationCaption));
    ui_.Form1.SetCaption(Text(messages::StartCaption));
    record_.OperationKind = 0;
    record_.Level = 0;
    record_.DrillMinutes = 0;
}

// Locking greys the caption and disables the list; unlocking gives the
// caption the button-text colour, enables the list and empties its field.
void DrillForm::SetChoiceLocked(LabelElement& caption, ComboBoxElement& list, bool locked) {
    if (locked) {
        caption.SetForeColour(colours::GrayText);
        list.SetEnabled(false);
    } else {
        caption.SetForeColour(colours::ButtonText);
        list.SetEnabled(true);
        list.SetText("");
    }
}

int DrillForm::ShowPrompt(BoxStyle style, std::string_view title) {
    const int pressed = ui_.Boxes.Show(record_.PromptText, style, Text(title));
    record_.PromptText.clear();
    return pressed;
}

// A drill whose result cannot be recorded must not go on: tell the pupil why
// and end the program with a failure status.
void DrillForm::FailOnResults(const std::string& reason) {
    ui_.Timer1.SetEnabled(false);
    ui_.Boxes.Show(reason + "\r\r" + Text(messages::ResultsFaultClosing), BoxStyle::OkOnly,
                   Text(messages::ResultsFaultTitle));
    results_.Close();
    ui_.Form1.Terminate(1);
}

}  // namespace drill
