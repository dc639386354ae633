#include "results/date_time_text.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "results/results_line.h"
#include "results/windows1251.h"

namespace {

struct LocaleCase {
    const char* locale;
    QDateTime moment;
    const char* date;
    const char* time;
};

const QDateTime Morning(QDate(2026, 3, 7), QTime(9, 5, 4));
const QDateTime Evening(QDate(2026, 12, 31), QTime(21, 59, 58));

// As each locale writes them, letter for letter: no time zone, and 0-9 even
// where the locale has digits of its own (Persian, Arabic).
const LocaleCase LocaleCases[] = {
    {"ru_RU", Morning, "07.03.2026", "09:05:04"},
    {"ru_RU", Evening, "31.12.2026", "21:59:58"},
    {"C", Morning, "7 Mar 2026", "09:05:04"},
    {"C", Evening, "31 Dec 2026", "21:59:58"},
    {"en_US", Morning, "3/7/26", "9:05:04 AM"},
    {"en_US", Evening, "12/31/26", "9:59:58 PM"},
    {"fa_IR", Morning, "2026/3/7", "9:05:04"},
    {"fa_IR", Evening, "2026/12/31", "21:59:58"},
    {"ar_EG", Morning, "7/3/2026", "9:05:04 AM"},
    {"ar_EG", Evening, "31/12/2026", "9:59:58 PM"},
};

TEST(LocaleDateTimeText, IsTheShortDateAndTheTimeWithoutZoneInLatinDigits) {
    for (const LocaleCase& c : LocaleCases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.moment.toString(Qt::ISODate).toStdString());
        const results::DateTimeText text = results::LocaleDateTimeText(c.moment, QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(text.date, c.date);
        EXPECT_EQ(text.time, c.time);
    }
}

// The line in the file begins with exactly these bytes: the date and the
// time are plain ASCII in every locale, never "?" for a character the code
// page lacks.
TEST(LocaleDateTimeText, ReachesTheFileByteForByte) {
    const drill::DrillOutcome outcome{"Сложение", 2, 3, 25, 23};
    // ". Сложение-2, 3 мин., примеров: 25, решено правильно: 23." and CR LF.
    const std::string rest =
        ". \xd1\xeb\xee\xe6\xe5\xed\xe8\xe5-2, 3 \xec\xe8\xed., \xef\xf0\xe8\xec\xe5\xf0\xee\xe2: 25, "
        "\xf0\xe5\xf8\xe5\xed\xee \xef\xf0\xe0\xe2\xe8\xeb\xfc\xed\xee: 23.\r\n";
    for (const LocaleCase& c : LocaleCases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.moment.toString(Qt::ISODate).toStdString());
        const results::DateTimeText text = results::LocaleDateTimeText(c.moment, QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(results::ToWindows1251(results::ResultsLine(text.date, text.time, outcome)),
                  std::string(c.date) + ", " + c.time + rest);
    }
}

// The program itself, started with each locale in its environment, as
// digits of the C library's clock read around it.
struct SystemCase {
    const char* environment;
    std::function<std::string(const std::tm&)> date;
    std::function<std::string(const std::tm&)> time;
};

std::string Printed(const char* format, int a, int b, int c) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

int Hour12(const std::tm& t) { return t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12; }
std::string Period(const std::tm& t) { return t.tm_hour < 12 ? " AM" : " PM"; }

std::string EnglishMonth(const std::tm& t) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return months[t.tm_mon];
}

const SystemCase SystemCases[] = {
    {"C", [](auto& t) { return std::to_string(t.tm_mday) + " " + EnglishMonth(t) + " " + std::to_string(t.tm_year + 1900); },
     [](auto& t) { return Printed("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec); }},
    {"ru_RU.UTF-8", [](auto& t) { return Printed("%02d.%02d.%d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900); },
     [](auto& t) { return Printed("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec); }},
    {"en_US.UTF-8", [](auto& t) { return Printed("%d/%d/%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100); },
     [](auto& t) { return Printed("%d:%02d:%02d", Hour12(t), t.tm_min, t.tm_sec) + Period(t); }},
    {"fa_IR.UTF-8", [](auto& t) { return Printed("%d/%d/%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday); },
     [](auto& t) { return Printed("%d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec); }},
    {"ar_EG.UTF-8", [](auto& t) { return Printed("%d/%d/%d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900); },
     [](auto& t) { return Printed("%d:%02d:%02d", Hour12(t), t.tm_min, t.tm_sec) + Period(t); }},
};

// What the helper program printed, with the clock read just before and after.
struct Reading {
    std::string printed;
    std::time_t before;
    std::time_t after;
};

// The clock the program reads. time() reads a coarser copy of it that can
// lag by a tick, and so stand a second behind just as the second turns.
std::time_t Now() { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }

Reading PrintNow(const char* locale) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Reading reading{{}, Now(), 0};
    helper.start(QStringLiteral(TSIFROKRUT_PRINT_NOW), {});
    helper.waitForFinished(30000);
    reading.after = Now();
    reading.printed = helper.readAllStandardOutput().toStdString();
    return reading;
}

std::tm Local(std::time_t moment) {
    std::tm t{};
    localtime_r(&moment, &t);
    return t;
}

TEST(SystemDateTimeText, FollowsTheLocaleOfTheEnvironment) {
    for (const SystemCase& c : SystemCases) {
        SCOPED_TRACE(c.environment);
        Reading reading = PrintNow(c.environment);
        for (int attempt = 0; attempt < 5 && reading.before != reading.after; ++attempt)
            reading = PrintNow(c.environment);
        ASSERT_EQ(reading.before, reading.after) << "the clock never stood still for a run";
        const std::tm t = Local(reading.before);
        EXPECT_EQ(reading.printed, c.date(t) + ", " + c.time(t) + "\n");
    }
}

}  // namespace
