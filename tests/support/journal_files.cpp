#include "journal_files.h"

#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace fs = std::filesystem;

fs::path JournalIn(const fs::path& folder) {
    return folder / "data" / std::string(journal::JournalFileName);
}

SqliteLook::SqliteLook(const fs::path& file) {
    static std::atomic<int> count{0};
    name_ = QStringLiteral("look-%1").arg(++count);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(QString::fromStdString(file.string()));
    if (!db_.open()) throw std::runtime_error("cannot open " + file.string());
}

SqliteLook::~SqliteLook() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

std::vector<QVariant> SqliteLook::Column(const QString& sql) {
    QSqlQuery query(db_);
    if (!query.exec(sql)) throw std::runtime_error("cannot run: " + sql.toStdString());
    std::vector<QVariant> values;
    while (query.next()) values.push_back(query.value(0));
    return values;
}

QVariant SqliteLook::Value(const QString& sql) {
    const auto column = Column(sql);
    if (column.empty()) throw std::runtime_error("no row: " + sql.toStdString());
    return column.front();
}

std::vector<journal::StoredDrill> DrillsOf(const fs::path& file) {
    journal::LocalStore store(file, journal::LocalStore::Access::ReadOnly);
    std::vector<journal::StoredDrill> drills;
    if (auto failure = store.Open()) throw std::runtime_error(failure->reason);
    if (auto failure = store.Drills(drills)) throw std::runtime_error(failure->reason);
    return drills;
}

std::vector<journal::StoredAnswer> AnswersOf(const fs::path& file, const std::string& drillId) {
    journal::LocalStore store(file, journal::LocalStore::Access::ReadOnly);
    std::vector<journal::StoredAnswer> answers;
    if (auto failure = store.Open()) throw std::runtime_error(failure->reason);
    if (auto failure = store.Answers(drillId, 1, UINT32_MAX, answers)) throw std::runtime_error(failure->reason);
    return answers;
}

drill::JudgedAnswer AnswerNumber(std::uint32_t n) {
    const auto first = static_cast<std::uint8_t>(n % 10);
    const auto second = static_cast<std::uint8_t>(n % 7);
    const bool right = n % 3 == 0;
    const auto sum = static_cast<std::uint8_t>(first + second);
    const int typed = right ? sum : sum + 1;
    return {drill::Operation::Addition, first, second, sum, std::to_string(typed), static_cast<double>(typed),
            right, static_cast<std::int64_t>(n % 5000)};
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
