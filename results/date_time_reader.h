#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace results {

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct CivilTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

// Reads back the dates and times of the results file. Each line was written
// in the short date and long time format of whatever locale the system had
// then, and went through Windows-1251. The formats of one locale, most
// likely the one the lines were written in, are tried first; a line in
// another form is read from its numbers, month names and day period markers.
class WrittenDateTimeReader {
public:
    // `localeName` as QLocale knows it ("ru_RU"); empty for the system's.
    explicit WrittenDateTimeReader(std::string_view localeName = {});
    ~WrittenDateTimeReader();
    WrittenDateTimeReader(const WrittenDateTimeReader&) = delete;
    WrittenDateTimeReader& operator=(const WrittenDateTimeReader&) = delete;

    // The dates of one file, each in its place, or nothing for a text that
    // is no date. Where a date's numbers leave the order of day and month
    // open (03/12/2026), the other dates of the same shape in the file that
    // do not (13/12/2026) settle it.
    std::vector<std::optional<CivilDate>> Dates(const std::vector<std::string>& texts) const;

    std::optional<CivilTime> Time(std::string_view text) const;

private:
    struct Formats;
    std::unique_ptr<Formats> formats_;
};

}  // namespace results
