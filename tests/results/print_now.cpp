// Prints the date and the time as the results line writes them now, in the
// locale of the environment.
#include <cstdio>

#include "results/date_time_text.h"

int main() {
    const results::DateTimeText now = results::SystemDateTimeText();
    std::printf("%s, %s\n", now.date.c_str(), now.time.c_str());
}
