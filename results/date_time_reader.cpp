#include "date_time_reader.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <array>
#include <map>

#include "written_format.h"

namespace results {

namespace {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// Tried in this order when nothing else tells.
constexpr std::array<DateOrder, 3> DateOrders{DateOrder::DayMonthYear, DateOrder::MonthDayYear,
                                              DateOrder::YearMonthDay};

std::optional<DateOrder> OrderOf(const QString& letters) {
    if (letters == u"dMy") return DateOrder::DayMonthYear;
    if (letters == u"Mdy") return DateOrder::MonthDayYear;
    if (letters == u"yMd") return DateOrder::YearMonthDay;
    return std::nullopt;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<CivilDate> ValidDate(int year, int month, int day) {
    if (!QDate::isValid(year, month, day)) return std::nullopt;
    return CivilDate{year, month, day};
}

// A year as written: four digits as they stand, two digits in this century.
std::optional<int> Year(int number, qsizetype digits) {
    if (digits == 4) return number;
    if (digits == 2) return 2000 + number;
    return std::nullopt;
}

struct Number {
    int value;
    qsizetype digits;
};

// A date that is not in the expected format, taken apart into its numbers
// and perhaps a month name. Its shape is the text with each number replaced
// by N (one or two digits) or Y (four): dates of one shape were written in
// one format and so in one order.
struct LooseDate {
    std::vector<Number> numbers;
    int namedMonth = 0;
    QString shape;
};

class MonthWords {
public:
    explicit MonthWords(const QLocale& hint) {
        for (const QLocale& locale : {hint, QLocale::c()}) {
            for (int month = 1; month <= 12; ++month) {
                for (const auto type : {QLocale::ShortFormat, QLocale::LongFormat}) {
                    Add(locale.monthName(month, type), month);
                    Add(locale.standaloneMonthName(month, type), month);
                }
            }
        }
    }

    // The month a word names, or 0.
    int Month(const QString& word) const {
        const int month = months_.value(Key(word), 0);
        return month > 0 ? month : 0;
    }

private:
    static QString Key(const QString& word) {
        QString key = word.toLower();
        if (key.endsWith(u'.')) key.chop(1);
        return key;
    }
    void Add(const QString& name, int month) {
        const QString key = Key(ThroughCodePage(name));
        if (key.isEmpty() || key.contains(u'?')) return;
        const int known = months_.value(key, 0);
        months_.insert(key, known == 0 || known == month ? month : -1);  // -1: names two months
    }
    QHash<QString, int> months_;
};

std::optional<LooseDate> TakeApart(const QString& text, const MonthWords& monthWords) {
    static const QRegularExpression pieces(QStringLiteral("[0-9]+|\\p{L}+\\.?"));
    LooseDate date;
    qsizetype end = 0;
    for (auto it = pieces.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch piece = it.next();
        const QString word = piece.captured();
        date.shape += text.mid(end, piece.capturedStart() - end);
        end = piece.capturedEnd();
        if (word.front().isDigit()) {
            if (word.size() > 4 || word.size() == 3) return std::nullopt;
            date.numbers.push_back({word.toInt(), word.size()});
            date.shape += word.size() == 4 ? u'Y' : u'N';
        } else if (const int month = monthWords.Month(word)) {
            if (date.namedMonth != 0) return std::nullopt;
            date.namedMonth = month;
            date.shape += u'M';
        } else {
            date.shape += word;
        }
    }
    date.shape += text.mid(end);
    return date;
}

// A date with its month named: the four-digit number is the year, the other
// the day; two short numbers stand day first.
std::optional<CivilDate> NamedMonthDate(const LooseDate& date) {
    if (date.numbers.size() != 2) return std::nullopt;
    const Number& a = date.numbers[0];
    const Number& b = date.numbers[1];
    const bool yearFirst = a.digits == 4 && b.digits <= 2;
    const Number& day = yearFirst ? b : a;
    const Number& year = yearFirst ? a : b;
    if (day.digits > 2) return std::nullopt;
    const auto y = Year(year.value, year.digits);
    if (!y) return std::nullopt;
    return ValidDate(*y, date.namedMonth, day.value);
}

std::optional<CivilDate> InOrder(const LooseDate& date, DateOrder order) {
    if (date.numbers.size() != 3) return std::nullopt;
    const auto& n = date.numbers;
    const auto [y, m, d] = order == DateOrder::DayMonthYear   ? std::array{n[2], n[1], n[0]}
                           : order == DateOrder::MonthDayYear ? std::array{n[2], n[0], n[1]}
                                                              : std::array{n[0], n[1], n[2]};
    if (m.digits > 2 || d.digits > 2) return std::nullopt;
    const auto year = Year(y.value, y.digits);
    if (!year) return std::nullopt;
    return ValidDate(*year, m.value, d.value);
}

struct TimeNumbers {
    int hour;
    int minute;
    int second;
    qsizetype start;
    qsizetype end;
};

// Hours, minutes and seconds: three numbers of at most two digits in a row,
// preferably joined by ":" or ".", since a time zone such as "+05" or
// "GMT+03:00" may stand before them.
std::optional<TimeNumbers> FindTimeNumbers(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    std::vector<QRegularExpressionMatch> numbers;
    for (auto it = digits.globalMatch(text); it.hasNext();) numbers.push_back(it.next());
    const auto joined = [&](std::size_t i, bool strictly) {
        const QStringView between = QStringView(text).sliced(
            numbers[i].capturedEnd(), numbers[i + 1].capturedStart() - numbers[i].capturedEnd());
        return strictly ? (between == u":" || between == u".") : between.size() <= 12;
    };
    for (const bool strictly : {true, false}) {
        for (std::size_t i = 0; i + 2 < numbers.size(); ++i) {
            if (!joined(i, strictly) || !joined(i + 1, strictly)) continue;
            const auto& h = numbers[i];
            const auto& m = numbers[i + 1];
            const auto& s = numbers[i + 2];
            if (h.capturedLength() > 2 || m.capturedLength() > 2 || s.capturedLength() > 2) continue;
            return TimeNumbers{h.captured().toInt(), m.captured().toInt(), s.captured().toInt(),
                               h.capturedStart(), s.capturedEnd()};
        }
    }
    return std::nullopt;
}

bool IsLetter(const QString& text, qsizetype at) {
    return at >= 0 && at < text.size() && text[at].isLetter();
}

// Whether `marker` stands in `text` as a word of its own.
bool HasWord(const QString& text, const QString& marker) {
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1)) {
        if (!IsLetter(text, at - 1) && !IsLetter(text, at + marker.size())) return true;
    }
    return false;
}

bool HasAnyWord(const QString& text, const QStringList& markers) {
    for (const QString& marker : markers) {
        if (HasWord(text, marker)) return true;
    }
    return false;
}

std::optional<CivilTime> ValidTime(int hour, int minute, int second) {
    if (!QTime::isValid(hour, minute, second)) return std::nullopt;
    return CivilTime{hour, minute, second};
}

// What QLocale writes for the time zone: an abbreviation such as "MSK" or
// "UTC", an offset such as "+05", or nothing.
bool LooksLikeZone(const QString& text) {
    static const QRegularExpression zone(QStringLiteral(
        "^(?:[A-Za-z]{1,6}(?:[+-][0-9]{1,2}(?::?[0-9]{2})?)?|[+-][0-9]{2}(?::?[0-9]{2})?)?$"));
    return zone.match(text).hasMatch();
}

}  // namespace

struct WrittenDateTimeReader::Formats {
    explicit Formats(const QLocale& locale)
        : date(WrittenFormat::Kind::Date, locale.dateFormat(QLocale::ShortFormat), locale),
          time(WrittenFormat::Kind::Time, locale.timeFormat(QLocale::LongFormat), locale),
          order(OrderOf(date.DateOrder())),
          monthWords(locale) {
        const DayPeriodMarkers& all = AllDayPeriodMarkers();
        morning = all.morning;
        afternoon = all.afternoon;
    }

    WrittenFormat date;
    WrittenFormat time;
    std::optional<DateOrder> order;
    MonthWords monthWords;
    QStringList morning;
    QStringList afternoon;
};

WrittenDateTimeReader::WrittenDateTimeReader(std::string_view localeName)
    : formats_(std::make_unique<Formats>(localeName.empty() ? QLocale::system()
                                                            : QLocale(FromUtf8(localeName)))) {}

WrittenDateTimeReader::~WrittenDateTimeReader() = default;

std::vector<std::optional<CivilDate>> WrittenDateTimeReader::Dates(
    const std::vector<std::string>& texts) const {
    std::vector<std::optional<CivilDate>> dates(texts.size());
    std::vector<std::optional<LooseDate>> loose(texts.size());
    // For each shape, how many dates of it could be read in one order only.
    std::map<QString, std::array<int, DateOrders.size()>> evidence;

    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QString text = FromUtf8(texts[i]);
        if (const auto fields = formats_->date.Read(text)) {
            if (!fields->unclear) dates[i] = ValidDate(fields->year, fields->month, fields->day);
            continue;
        }
        loose[i] = TakeApart(text, formats_->monthWords);
        if (!loose[i] || loose[i]->namedMonth != 0) continue;
        std::optional<std::size_t> only;
        int readable = 0;
        for (std::size_t k = 0; k < DateOrders.size(); ++k) {
            if (InOrder(*loose[i], DateOrders[k])) {
                only = k;
                ++readable;
            }
        }
        if (readable == 1) ++evidence[loose[i]->shape][*only];
    }

    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!loose[i]) continue;
        const LooseDate& date = *loose[i];
        if (date.namedMonth != 0) {
            dates[i] = NamedMonthDate(date);
            continue;
        }
        // The order most dates of this shape must have been written in, then
        // the expected format's, then the usual one.
        std::vector<DateOrder> tries;
        if (const auto found = evidence.find(date.shape); found != evidence.end()) {
            const auto& counts = found->second;
            const auto best = std::max_element(counts.begin(), counts.end());
            tries.push_back(DateOrders[static_cast<std::size_t>(best - counts.begin())]);
        }
        if (formats_->order) tries.push_back(*formats_->order);
        for (const DateOrder order : DateOrders) tries.push_back(order);
        for (const DateOrder order : tries) {
            if ((dates[i] = InOrder(date, order))) break;
        }
    }
    return dates;
}

std::optional<CivilTime> WrittenDateTimeReader::Time(std::string_view utf8) const {
    const QString text = FromUtf8(utf8);
    if (const auto fields = formats_->time.Read(text)) {
        const bool zoneIsMarker = formats_->morning.contains(fields->zone, Qt::CaseInsensitive) ||
                                  formats_->afternoon.contains(fields->zone, Qt::CaseInsensitive);
        if (fields->unclear) return std::nullopt;
        if (LooksLikeZone(fields->zone) && !zoneIsMarker) {
            return ValidTime(fields->hour, fields->minute, std::max(fields->second, 0));
        }
    }

    const auto numbers = FindTimeNumbers(text);
    if (!numbers) return std::nullopt;
    const QString rest = text.left(numbers->start) + u' ' + text.mid(numbers->end);
    const bool afternoon = HasAnyWord(rest, formats_->afternoon);
    const bool morning = HasAnyWord(rest, formats_->morning);
    int hour = numbers->hour;
    if (afternoon || morning) {
        if (afternoon == morning || hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (afternoon ? 12 : 0);
    } else if (rest.contains(u'?') && hour <= 12) {
        // A day period marker the code page could not hold may have stood here.
        return std::nullopt;
    }
    return ValidTime(hour, numbers->minute, numbers->second);
}

}  // namespace results
