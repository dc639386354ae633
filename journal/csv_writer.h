#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace journal {

// CSV as a Russian spreadsheet opens it with a double click, the one way
// the program writes it: UTF-8 after a byte-order mark, fields separated by
// semicolons (a Russian spreadsheet takes the comma for the decimal one),
// each line ended by CR LF, and a field quoted as RFC 4180 has it, its
// quotation marks doubled, where it holds a semicolon, a quotation mark, a
// line break or blanks at its ends.
class CsvWriter {
public:
    static constexpr char Separator = ';';
    static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

    void AddRow(std::span<const std::string> fields);
    void AddRow(std::initializer_list<std::string_view> fields);

    const std::string& Text() const { return text_; }

private:
    void AddField(std::string_view field);

    std::string text_{ByteOrderMark};
    bool lineStarted_ = false;
};

}  // namespace journal
