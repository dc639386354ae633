#pragma once

#include <functional>
#include <string>

class QDateTime;
class QLocale;

namespace results {

// The date and the time of day as the results line shows them, in UTF-8.
struct DateTimeText {
    std::string date;
    std::string time;
};

using DateTimeSource = std::function<DateTimeText()>;

// `moment` as the locale writes a short date and a time of day with hours,
// minutes and seconds, in the locale's order but without its time zone.
// Digits are always 0-9, whatever digits the locale writes, and marks that
// only steer the direction of text are left out. A locale whose words for
// morning and afternoon the results file cannot hold gets "AM" and "PM".
DateTimeText LocaleDateTimeText(const QDateTime& moment, const QLocale& locale);

// Now, in the system locale.
DateTimeText SystemDateTimeText();

}  // namespace results
