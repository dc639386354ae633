#include "column_text.h"

#include <QDateTime>
#include <array>
#include <utility>

namespace journal {

namespace {

constexpr std::array<std::pair<Ending, const char*>, 3> Endings{{
    {Ending::Unfinished, "unfinished"},
    {Ending::TimeUp, "time-up"},
    {Ending::WindowClosed, "closed"},
}};

constexpr std::array<std::pair<Origin, const char*>, 3> Origins{{
    {Origin::Drill, "drill"},
    {Origin::Import, "import"},
    {Origin::Practice, "practice"},
}};

template <typename Value, std::size_t N>
QString TextOf(const std::array<std::pair<Value, const char*>, N>& table, Value value) {
    for (const auto& [v, text] : table) {
        if (v == value) return QString::fromLatin1(text);
    }
    return {};
}

template <typename Value, std::size_t N>
std::optional<Value> ValueOf(const std::array<std::pair<Value, const char*>, N>& table, const QString& text) {
    for (const auto& [v, t] : table) {
        if (text == QLatin1String(t)) return v;
    }
    return std::nullopt;
}

}  // namespace

QString UtcText(const WallTime& time) {
    return QDateTime::fromMSecsSinceEpoch(time.utcMilliseconds, Qt::UTC).toString(Qt::ISODateWithMs);
}

std::optional<WallTime> FromUtcText(const QString& text, int offsetSeconds) {
    const QDateTime utc = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!utc.isValid()) return std::nullopt;
    return WallTime{utc.toMSecsSinceEpoch(), offsetSeconds};
}

QString EndingText(Ending ending) { return TextOf(Endings, ending); }
std::optional<Ending> EndingFrom(const QString& text) { return ValueOf(Endings, text); }
QString OriginText(Origin origin) { return TextOf(Origins, origin); }
std::optional<Origin> OriginFrom(const QString& text) { return ValueOf(Origins, text); }

}  // namespace journal
