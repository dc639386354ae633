#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace journal {

// CSV as RFC 4180 has it, the one way the program writes it: UTF-8, fields
// separated by commas, each line ended by CR LF, and a field quoted, its
// quotation marks doubled, where it holds a comma, a quotation mark, a line
// break or blanks at its ends.
class CsvWriter {
public:
    void AddRow(std::span<const std::string> fields);
    void AddRow(std::initializer_list<std::string_view> fields);

    const std::string& Text() const { return text_; }

private:
    void AddField(std::string_view field);

    std::string text_;
    bool lineStarted_ = false;
};

}  // namespace journal
