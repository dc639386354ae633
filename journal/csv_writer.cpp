#include "csv_writer.h"

namespace journal {

namespace {

bool NeedsQuotes(std::string_view text) {
    return text.find_first_of(";\"\r\n") != std::string_view::npos ||
           (!text.empty() && (text.front() == ' ' || text.back() == ' '));
}

}  // namespace

void CsvWriter::AddField(std::string_view field) {
    if (lineStarted_) text_ += Separator;
    lineStarted_ = true;
    if (!NeedsQuotes(field)) {
        text_ += field;
        return;
    }
    text_ += '"';
    for (const char c : field) {
        if (c == '"') text_ += '"';
        text_ += c;
    }
    text_ += '"';
}

void CsvWriter::AddRow(std::span<const std::string> fields) {
    for (const std::string& field : fields) AddField(field);
    text_ += "\r\n";
    lineStarted_ = false;
}

void CsvWriter::AddRow(std::initializer_list<std::string_view> fields) {
    for (const std::string_view field : fields) AddField(field);
    text_ += "\r\n";
    lineStarted_ = false;
}

}  // namespace journal
