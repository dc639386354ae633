#pragma once

#include <array>
#include <string_view>

namespace window {

class MainWindow;

// What assistive technology says about each element the pupil meets.
//
// A row without a name leaves the element named by its own caption, which
// follows the drill: the window's caption, the problem, "Действие" once an
// operation is picked. A caption row also makes the label its element's
// buddy, so a screen reader can tell which list or box the caption is for.
// On Linux that relation is what names a list once something is picked:
// Qt then gives a list's current item as its name there.
struct AccessibleText {
    std::string_view element;
    std::string_view name;
    std::string_view description;
    std::string_view captionOf;
};

inline constexpr std::array<AccessibleText, 13> AccessibleTexts{{
    {"window", "", "Тренажёр арифметических действий на время", ""},
    {"operationCaption", "", "", "operationList"},
    {"operationList", "Действие", "Какие действия будут в примерах", ""},
    {"levelCaption", "", "", "levelList"},
    {"levelList", "Уровень", "Трудность примеров, от 1 до 5", ""},
    {"minutesCaption", "", "", "minutesList"},
    {"minutesList", "Время, мин.", "Сколько минут длится занятие, от 1 до 5", ""},
    {"startButton", "Начать", "Начать занятие с выбранными действием, уровнем и временем", ""},
    {"secondsCaption", "", "", "secondsBox"},
    {"secondsBox", "Прошло времени, с", "Сколько секунд прошло с начала занятия", ""},
    {"problem", "", "Пример, который нужно решить", "answerBox"},
    {"answerBox", "Ответ", "Введите ответ на пример и нажмите Enter", ""},
    {"hint", "", "Подсказка", "answerBox"},
}};

// Gives the window's elements the names, descriptions and buddies of the
// table.
void NameElements(MainWindow& window);

}  // namespace window
