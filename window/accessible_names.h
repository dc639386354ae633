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
    {"Form1", "", "Тренажёр арифметических действий на время", ""},
    {"Label3", "", "", "Combo1"},
    {"Combo1", "Действие", "Какие действия будут в примерах", ""},
    {"Label4", "", "", "Combo2"},
    {"Combo2", "Уровень", "Трудность примеров, от 1 до 5", ""},
    {"Label5", "", "", "Combo3"},
    {"Combo3", "Время, мин.", "Сколько минут длится занятие, от 1 до 5", ""},
    {"Command1", "Начать", "Начать занятие с выбранными действием, уровнем и временем", ""},
    {"Label6", "", "", "Text2"},
    {"Text2", "Прошло времени, с", "Сколько секунд прошло с начала занятия", ""},
    {"Label2", "", "Пример, который нужно решить", "Text1"},
    {"Text1", "Ответ", "Введите ответ на пример и нажмите Enter", ""},
    {"Label1", "", "Подсказка", "Text1"},
}};

// Gives the window's elements the names, descriptions and buddies of the
// table.
void NameElements(MainWindow& window);

}  // namespace window
