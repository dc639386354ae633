#pragma once

#include <functional>
#include <string>

namespace results {

// The date and the time of day as the results line shows them, in UTF-8.
struct DateTimeText {
    std::string date;
    std::string time;
};

using DateTimeSource = std::function<DateTimeText()>;

// Now, as today's date in the system locale's short date format and the time
// of day in its long time format.
DateTimeText SystemDateTimeText();

}  // namespace results
