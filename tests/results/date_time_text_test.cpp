#include "results/date_time_text.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <ctime>
#include <string>

namespace {

// The text, and the C library's local time read within the same second.
struct Reading {
    results::DateTimeText text;
    std::tm local{};
};

Reading ReadWithinOneSecond() {
    for (;;) {
        const std::time_t before = std::time(nullptr);
        Reading reading{results::SystemDateTimeText(), {}};
        if (std::time(nullptr) != before) continue;
        localtime_r(&before, &reading.local);
        return reading;
    }
}

TEST(SystemDateTimeText, IsTodayInShortFormAndNowInLongForm) {
    const Reading reading = ReadWithinOneSecond();
    const std::tm& t = reading.local;
    const QLocale locale = QLocale::system();
    EXPECT_EQ(reading.text.date,
              locale.toString(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QLocale::ShortFormat)
                  .toStdString());
    EXPECT_EQ(reading.text.time,
              locale.toString(QTime(t.tm_hour, t.tm_min, t.tm_sec), QLocale::LongFormat).toStdString());
    // The long form, unlike the short one, shows the seconds.
    const std::string minutesAndSeconds = QStringLiteral("%1:%2")
                                              .arg(t.tm_min, 2, 10, QLatin1Char('0'))
                                              .arg(t.tm_sec, 2, 10, QLatin1Char('0'))
                                              .toStdString();
    EXPECT_NE(reading.text.time.find(minutesAndSeconds), std::string::npos) << reading.text.time;
}

}  // namespace
