/*
 * Turns a QLocale date or time format into an anchored regular expression for the text QLocale
 * wrote with it, after that text went through Windows-1251. The constructor walks the format one
 * run of a letter at a time. Quoted pieces and unknown letters become escaped literal text, and
 * numeric fields, month names and day period markers become capture groups. captures_ records
 * which field each group holds, and Read uses it to map the groups back to FormatFields. Read sets
 * unclear where the code page merged two names. AllDayPeriodMarkers pools the markers of all
 * locales through the same trip.
 */
#include "written_format.h"

#include <QSet>
#include <algorithm>

#include "windows1251.h"

namespace results {

namespace {

// Reads a quoted piece of a format from the quote at `at` and leaves `at`
// behind it, the way QLocale does: '' alone, or inside quotes, stands for
// one quotation mark.
QString ReadQuoted(const QString& format, qsizetype& at) {
    // Steps past the opening quote; for example "'o''clock'" yields "o'clock", with `at` left past
    // the closing quote.
    ++at;
    // A lone quote at the end of the format yields no text.
    if (at == format.size()) return {};
    if (format[at] == u'\'') {
        ++at;
        return QStringLiteral("'");
    }
    QString text;
    while (at < format.size()) {
        if (format[at] == u'\'') {
            if (at + 1 < format.size() && format[at + 1] == u'\'') {
                text += u'\'';
                at += 2;
            } else {
                break;
            }
        } else {
            text += format[at++];
        }
    }
    // Steps over the closing quote; an unclosed quote runs to the end of the format.
    if (at < format.size()) ++at;
    return text;
}

// Length of the run of the letter at `at`: "yyyy" gives 4 and a lone letter gives 1.
qsizetype RepeatCount(const QString& format, qsizetype at) {
    qsizetype end = at + 1;
    while (end < format.size() && format[end] == format[at]) ++end;
    return end - at;
}

// Whether the format has a day period marker outside its quoted pieces: then
// QLocale writes h as an hour of a 12-hour clock.
bool HasDayPeriod(const QString& format) {
    for (qsizetype at = 0; at < format.size();) {
        if (format[at] == u'\'') {
            ReadQuoted(format, at);
            continue;
        }
        // Both a and A count, while quoted text was skipped above, so "'at' H" has no marker.
        if (format[at].toLower() == u'a') return true;
        ++at;
    }
    return false;
}

// A day period marker in the forms the format letters a and A give it.
QStringList MarkerForms(const QString& marker) {
    return {ThroughCodePage(marker), ThroughCodePage(marker.toUpper()), ThroughCodePage(marker.toLower())};
}

// A choice between texts, the longest first so that none hides another.
QString Alternatives(QStringList texts) {
    // An empty alternative would let the group match nothing, so it is dropped.
    texts.removeDuplicates();
    texts.removeAll(QString());
    std::sort(texts.begin(), texts.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString& text : texts) escaped += QRegularExpression::escape(text);
    return escaped.join(u'|');
}

// Month n lands at index n - 1, which Read relies on to turn a matched name back into a number.
QStringList MonthNames(const QLocale& locale, QLocale::FormatType type) {
    QStringList names;
    for (int month = 1; month <= 12; ++month) names += ThroughCodePage(locale.monthName(month, type));
    return names;
}

QStringList DayNames(const QLocale& locale, QLocale::FormatType type) {
    QStringList names;
    for (int day = 1; day <= 7; ++day) names += ThroughCodePage(locale.dayName(day, type));
    return names;
}

}  // namespace

// Goes through UTF-8 and back, and ThroughWindows1251 leaves "?" for each character the code page
// cannot hold.
QString ThroughCodePage(const QString& text) {
    return QString::fromStdString(ThroughWindows1251(text.toStdString()));
}

WrittenFormat::WrittenFormat(Kind kind, const QString& format, const QLocale& locale) {
    const bool date = kind == Kind::Date;
    const bool dayPeriod = !date && HasDayPeriod(format);
    QString pattern = QStringLiteral("^");
    const auto literal = [&](const QString& text) {
        pattern += QRegularExpression::escape(ThroughCodePage(text));
    };
    // Groups open in the order captures_ grows, so group i + 1 holds captures_[i]; any other group
    // added to the pattern must be non-capturing to keep this.
    const auto field = [&](Capture capture, const QString& digits) {
        captures_.push_back(capture);
        pattern += u'(' + digits + u')';
    };
    // Records only the first appearance of each of y, M and d: "dd.MM.yyyy" gives "dMy", and a
    // weekday (ddd, dddd) adds nothing.
    const auto order = [&](QChar letter) {
        if (!dateOrder_.contains(letter)) dateOrder_ += letter;
    };

    for (qsizetype at = 0; at < format.size();) {
        const QChar c = format[at];
        if (c == u'\'') {
            literal(ReadQuoted(format, at));
            continue;
        }
        qsizetype repeat = RepeatCount(format, at);
        bool used = true;
        // A time format passes '\0', so every letter is tried as a time letter below; in a date
        // format, time letters end up as literal text.
        switch (date ? c.unicode() : u'\0') {
        case u'y':
            order(c);
            // "yyyyy" becomes four digits followed by a literal y, and a lone y stays literal
            // text.
            if (repeat >= 4) {
                repeat = 4;
                field(Capture::Year, QStringLiteral("[0-9]{4}"));
            } else if (repeat >= 2) {
                repeat = 2;
                field(Capture::ShortYear, QStringLiteral("[0-9]{2}"));
            } else {
                used = false;
            }
            break;
        case u'M':
            order(c);
            repeat = std::min<qsizetype>(repeat, 4);
            if (repeat <= 2) {
                field(Capture::Month, repeat == 1 ? QStringLiteral("[0-9]{1,2}") : QStringLiteral("[0-9]{2}"));
            } else {
                monthNames_ = MonthNames(locale, repeat == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                field(Capture::MonthName, Alternatives(monthNames_));
            }
            break;
        case u'd':
            repeat = std::min<qsizetype>(repeat, 4);
            if (repeat <= 2) {
                order(c);
                field(Capture::Day, repeat == 1 ? QStringLiteral("[0-9]{1,2}") : QStringLiteral("[0-9]{2}"));
            } else {
                // Weekday names must match but are not read back, so this group does not capture.
                pattern += "(?:" +
                           Alternatives(DayNames(locale, repeat == 3 ? QLocale::ShortFormat : QLocale::LongFormat)) +
                           ")";
            }
            break;
        default:
            used = false;
        }
        if (!used && !date) {
            used = true;
            switch (c.unicode()) {
            case u'h':
            case u'H':
                repeat = std::min<qsizetype>(repeat, 2);
                // Only h with a day period marker gives a 12-hour clock; H always stays 24-hour.
                if (c == u'h' && dayPeriod) twelveHour_ = true;
                field(Capture::Hour, repeat == 1 ? QStringLiteral("[0-9]{1,2}") : QStringLiteral("[0-9]{2}"));
                break;
            case u'm':
            case u's':
                repeat = std::min<qsizetype>(repeat, 2);
                field(c == u'm' ? Capture::Minute : Capture::Second,
                      repeat == 1 ? QStringLiteral("[0-9]{1,2}") : QStringLiteral("[0-9]{2}"));
                break;
            case u'z':
                // Milliseconds are matched but not captured; three or more z use three letters and
                // need exactly three digits.
                repeat = repeat >= 3 ? 3 : 1;
                pattern += repeat == 3 ? QStringLiteral("[0-9]{3}") : QStringLiteral("[0-9]{1,3}");
                break;
            case u'a':
            case u'A': {
                const QChar p = c == u'a' ? u'p' : u'P';
                // "ap" or "AP" is one marker spanning two letters. morning_ and afternoon_ gather
                // the forms of every marker in the format.
                repeat = at + 1 < format.size() && format[at + 1] == p ? 2 : 1;
                morning_ += MarkerForms(locale.amText());
                afternoon_ += MarkerForms(locale.pmText());
                field(Capture::DayPeriod, Alternatives(morning_ + afternoon_));
                break;
            }
            case u't':
                repeat = 1;
                // Lazily matches anything; what follows in the pattern and the final $ bound it.
                field(Capture::Zone, QStringLiteral(".*?"));
                break;
            default:
                used = false;
            }
        }
        // An unused run stays literal at its full length: "xxx" matches "xxx".
        if (!used) literal(QString(repeat, c));
        // Advances by the repeat as the cases capped it, so the rest of a long run is read on the
        // next pass.
        at += repeat;
    }
    pattern_.setPattern(pattern + u'$');
}

std::optional<FormatFields> WrittenFormat::Read(const QString& text) const {
    const QRegularExpressionMatch match = pattern_.match(text);
    if (!match.hasMatch()) return std::nullopt;
    FormatFields fields;
    bool dayPeriodShown = false;
    for (std::size_t i = 0; i < captures_.size(); ++i) {
        const QString piece = match.captured(static_cast<int>(i) + 1);
        // Names, markers and zones give 0 here, but their cases do not use `number`.
        const int number = piece.toInt();
        switch (captures_[i]) {
        case Capture::Day: fields.day = number; break;
        case Capture::Month: fields.month = number; break;
        case Capture::Year: fields.year = number; break;
        // Two-digit years are read as 2000 to 2099: "24" becomes 2024.
        case Capture::ShortYear: fields.year = 2000 + number; break;
        case Capture::Hour: fields.hour = number; break;
        case Capture::Minute: fields.minute = number; break;
        case Capture::Second: fields.second = number; break;
        case Capture::Zone: fields.zone = piece; break;
        case Capture::MonthName: {
            // If two month names merged in the code page, the first is taken and the reading is
            // flagged unclear.
            const qsizetype first = monthNames_.indexOf(piece);
            if (monthNames_.lastIndexOf(piece) != first) fields.unclear = true;
            fields.month = static_cast<int>(first) + 1;
            break;
        }
        case Capture::DayPeriod: {
            const bool morning = morning_.contains(piece);
            fields.afternoon = afternoon_.contains(piece);
            // The piece matched the joined lists, so it lies in at least one; it is unclear when
            // it lies in both.
            if (morning == fields.afternoon) fields.unclear = true;
            dayPeriodShown = true;
            break;
        }
        }
    }
    if (twelveHour_) {
        if (!dayPeriodShown || fields.hour < 1 || fields.hour > 12) fields.unclear = true;
        // 12 in the morning becomes 0, 12 in the afternoon stays 12, and 3 in the afternoon
        // becomes 15; an out-of-range hour is still converted but flagged.
        fields.hour = fields.hour % 12 + (fields.afternoon ? 12 : 0);
    }
    return fields;
}

// Built once on the first call, from every locale whose long time format shows a day period.
const DayPeriodMarkers& AllDayPeriodMarkers() {
    static const DayPeriodMarkers markers = [] {
        QSet<QString> morning;
        QSet<QString> afternoon;
        const auto locales =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale& locale : locales) {
            if (!HasDayPeriod(locale.timeFormat(QLocale::LongFormat))) continue;
            for (const QString& form : MarkerForms(locale.amText())) morning.insert(form);
            for (const QString& form : MarkerForms(locale.pmText())) afternoon.insert(form);
        }
        DayPeriodMarkers kept;
        // A marker is kept only if it is not empty, has no "?" and never means the other half of
        // the day.
        for (const QString& marker : morning) {
            if (!marker.isEmpty() && !marker.contains(u'?') && !afternoon.contains(marker)) kept.morning += marker;
        }
        for (const QString& marker : afternoon) {
            if (!marker.isEmpty() && !marker.contains(u'?') && !morning.contains(marker)) kept.afternoon += marker;
        }
        return kept;
    }();
    return markers;
}

}  // namespace results
