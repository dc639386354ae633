#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "drill/colour.h"
#include "drill/messages.h"
#include "drill/operation_kinds.h"

// Where every element of the window sits and how it is lettered. Places are
// in twips measured from the top left of the client area; the window turns
// them into device-independent pixels, so the layout scales with the screen.
namespace window {

inline constexpr int TwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
constexpr int TwipsToPixels(int twips) {
    const int magnitude = ((twips < 0 ? -twips : twips) * 2 + TwipsPerPixel) / (2 * TwipsPerPixel);
    return twips < 0 ? -magnitude : magnitude;
}

inline constexpr int ClientWidthTwips = 6900;
inline constexpr int ClientHeightTwips = 3936;

enum class ElementKind : std::uint8_t { TextBox, PushButton, ComboBox, Timer, Player, Label };

enum class Alignment : std::uint8_t { None, Left, Centre, Right };

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

struct Lettering {
    double pointSize;
    bool bold;
    bool italic;
};

// How a label's caption meets the label's width: wrapped at word
// boundaries, or kept on one line and drawn smaller where it is too wide.
enum class CaptionFit : std::uint8_t { Wrap, OneLine };

struct ElementLayout {
    std::string_view role;        // what the drill calls the element
    std::string_view objectName;  // the element's identifier, also its Qt object name
    ElementKind kind;
    std::optional<TwipRect> place;             // none for the timer
    std::optional<drill::Colour> textColour;   // none where nothing is lettered
    Alignment alignment;
    std::optional<Lettering> font;
    std::string_view caption;
    std::span<const std::string_view> items;   // the lists' items
    std::optional<int> tabIndex;               // none for the timer
    CaptionFit fit = CaptionFit::Wrap;         // labels only
};

inline constexpr auto OperationItems = [] {
    std::array<std::string_view, drill::OperationKinds.size()> items{};
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = drill::OperationKinds[i].listItem;
    return items;
}();

inline constexpr std::string_view HintCaption = "Введите ответ и нажмите \"Enter\"";

namespace colours = drill::colours;

// The window itself, which is not a row of the table below.
inline constexpr std::string_view WindowRole = "window";
inline constexpr std::string_view WindowObjectName = "Form1";

// The elements in the order they are created; later ones lie on top.
inline constexpr std::array<ElementLayout, 14> Layout{{
    {"secondsBox", "Text2", ElementKind::TextBox, TwipRect{2820, 1935, 1098, 552}, colours::Black,
     Alignment::Centre, Lettering{18, true, false}, "", {}, 11},
    {"startButton", "Command1", ElementKind::PushButton, TwipRect{4020, 1760, 2664, 840}, std::nullopt,
     Alignment::None, Lettering{18, false, false}, "", {}, 9},
    {"minutesList", "Combo3", ElementKind::ComboBox, TwipRect{5904, 900, 828, 528}, colours::DarkBlue,
     Alignment::Left, Lettering{18, false, false}, "", drill::MinuteItems, 8},
    {"levelList", "Combo2", ElementKind::ComboBox, TwipRect{2430, 900, 828, 528}, colours::DarkBlue,
     Alignment::Left, Lettering{18, false, false}, "", drill::LevelItems, 6},
    {"operationList", "Combo1", ElementKind::ComboBox, TwipRect{4050, 180, 2650, 528}, colours::DarkBlue,
     Alignment::Left, Lettering{18, false, false}, "", OperationItems, 3},
    {"answerBox", "Text1", ElementKind::TextBox, TwipRect{5520, 2970, 1098, 672}, colours::DarkRed,
     Alignment::Centre, Lettering{24, true, false}, "", {}, 2},
    {"clock", "Timer1", ElementKind::Timer, std::nullopt, std::nullopt,
     Alignment::None, std::nullopt, "", {}, std::nullopt},
    {"music", "WindowsMediaPlayer1", ElementKind::Player, TwipRect{240, -120, 2172, 312}, std::nullopt,
     Alignment::None, std::nullopt, "", {}, 12},
    {"secondsCaption", "Label6", ElementKind::Label, TwipRect{420, 1788, 2184, 864}, colours::Purple,
     Alignment::Centre, Lettering{15.6, true, true}, "Прошло времени, с", {}, 10},
    {"minutesCaption", "Label5", ElementKind::Label, TwipRect{3504, 960, 2358, 450}, colours::DarkBlue,
     Alignment::Centre, Lettering{18, false, false}, "Время, мин.", {}, 7},
    {"levelCaption", "Label4", ElementKind::Label, TwipRect{90, 900, 2178, 450}, colours::DarkBlue,
     Alignment::Centre, Lettering{18, false, false}, "Уровень", {}, 5},
    {"operationCaption", "Label3", ElementKind::Label, TwipRect{120, 180, 3720, 456}, colours::DarkBlue,
     Alignment::Right, Lettering{18, false, false}, drill::messages::ChooseOperationCaption, {}, 4},
    {"problem", "Label2", ElementKind::Label, TwipRect{3600, 3010, 1824, 450}, colours::DarkRed,
     Alignment::Right, Lettering{24, false, false}, "", {}, 1, CaptionFit::OneLine},
    {"hint", "Label1", ElementKind::Label, TwipRect{180, 2880, 3258, 918}, colours::DarkBlue,
     Alignment::Centre, Lettering{18, false, true}, HintCaption, {}, 0},
}};

}  // namespace window
