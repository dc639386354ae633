#include "class_server.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "column_text.h"
#include "failure_text.h"
#include "local_store.h"
#include "server_connection.h"

namespace journal {

namespace {

// Answers go to the server this many to a statement.
constexpr std::uint32_t AnswersPerStatement = 1000;
constexpr int AnswerColumns = 10;

QString Text(const std::string& utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // PostgreSQL's text holds no NUL character.
    text.replace(QChar(u'\0'), QChar(QChar::ReplacementCharacter));
    return text;
}

const QString InsertDrill = QStringLiteral(
    "INSERT INTO tsifrokrut.drills (id, pupil, machine, started_at, started_offset, ended_at, ended_offset, "
    "operation_kind, operation_name, level, minutes, ending, problems, right_answers) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING");

QString InsertAnswers(std::size_t rows) {
    const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QStringList values;
    for (std::size_t i = 0; i < rows; ++i) values += row;
    return QStringLiteral("INSERT INTO tsifrokrut.answers (drill_id, position, operation, first_number, "
                          "second_number, expected, typed, value_read, is_right, milliseconds) VALUES ") +
           values.join(u',');
}

// What one pass did.
enum class Sent { Done, ServerAway, Refused, Stopped };

// The thread's side: its own connections to the journal and to the server.
class Sender {
public:
    Sender(const ClassServer::Settings& settings, FaultLog& faults) : settings_(settings), faults_(faults) {}
    ~Sender() { CloseServer(); }

    // Tries every drill waiting; returns how many still wait.
    std::size_t Pass(const std::function<bool()>& stopping) {
        if (!store_.IsOpen()) {
            if (StoreResult failure = store_.Open()) {
                Report(failure->reason);
                return 0;
            }
        }
        std::vector<StoredDrill> unsent;
        if (StoreResult failure = store_.Unsent(unsent)) {
            Report(failure->reason);
            return 0;
        }
        std::erase_if(unsent, [&](const StoredDrill& d) { return refused_.contains(d.id); });
        if (unsent.empty()) return 0;
        if (!Connect()) return unsent.size();

        std::size_t left = unsent.size();
        for (const StoredDrill& drill : unsent) {
            const Sent sent = Send(drill, stopping);
            if (sent == Sent::Done) {
                if (StoreResult failure = store_.MarkSent(drill.id, WallTime::Now())) Report(failure->reason);
                --left;
            } else if (sent == Sent::Refused) {
                --left;
            } else {
                break;
            }
        }
        return left;
    }

private:
    bool Connect() {
        if (server_.isValid() && server_.isOpen()) return true;
        if (!server_.isValid()) {
            server_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
            if (!server_.isValid()) {
                Report("Сервер класса: в системе нет драйвера PostgreSQL для Qt.");
                return false;
            }
            // The service names the server, the database and the user; a
            // connection that hangs gives up instead of holding the thread.
            server_.setConnectOptions(QString::fromStdString(ServerConnectOptions(settings_.service)));
        }
        if (!server_.open()) {
            Report("Сервер класса (служба " + Quoted(settings_.service) + ") недоступен: " +
                   server_.lastError().text().trimmed().toStdString() + ". Занятия будут отправлены позже.");
            return false;
        }
        return true;
    }

    void CloseServer() {
        if (server_.isValid()) {
            server_.close();
            server_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection_);
        }
    }

    // One drill and its answers, in one transaction.
    Sent Send(const StoredDrill& d, const std::function<bool()>& stopping) {
        QSqlQuery q(server_);
        if (!server_.transaction()) return Failed(d, server_.lastError());
        const auto rollback = [&](Sent why) {
            server_.rollback();
            return why;
        };

        q.prepare(InsertDrill);
        for (const QVariant& value :
             {QVariant(Text(d.id)), QVariant(Text(d.pupil)), QVariant(Text(d.machine)), QVariant(UtcText(d.started)),
              QVariant(d.started.offsetSeconds), QVariant(UtcText(*d.ended)), QVariant(d.ended->offsetSeconds),
              QVariant(int{d.choices.operationKind}), QVariant(Text(d.choices.operationName)),
              QVariant(int{d.choices.level}), QVariant(int{d.choices.minutes}), QVariant(EndingText(d.ending)),
              QVariant(qint64{d.problems}), QVariant(qint64{d.right})}) {
            q.addBindValue(value);
        }
        if (!q.exec()) return rollback(Failed(d, q.lastError()));

        // Stored before: only the key was checked, and nothing more is sent.
        if (q.numRowsAffected() == 1) {
            std::optional<QSqlQuery> full;
            for (std::uint32_t from = 1;; from += AnswersPerStatement) {
                if (stopping()) return rollback(Sent::Stopped);
                std::vector<StoredAnswer> answers;
                if (StoreResult failure = store_.Answers(d.id, from, AnswersPerStatement, answers)) {
                    Report(failure->reason);
                    return rollback(Sent::Stopped);
                }
                if (answers.empty()) break;
                QSqlQuery partial(server_);
                QSqlQuery* insert = &partial;
                if (answers.size() == AnswersPerStatement) {
                    if (!full) {
                        full.emplace(server_);
                        full->prepare(InsertAnswers(AnswersPerStatement));
                    }
                    insert = &*full;
                } else {
                    partial.prepare(InsertAnswers(answers.size()));
                }
                for (const StoredAnswer& a : answers) {
                    insert->addBindValue(Text(d.id));
                    insert->addBindValue(qint64{a.position});
                    insert->addBindValue(static_cast<int>(a.answer.operation));
                    insert->addBindValue(int{a.answer.firstNumber});
                    insert->addBindValue(int{a.answer.secondNumber});
                    insert->addBindValue(int{a.answer.expectedAnswer});
                    insert->addBindValue(Text(a.answer.typed));
                    insert->addBindValue(a.answer.valueRead);
                    insert->addBindValue(a.answer.right);
                    insert->addBindValue(qint64{a.answer.milliseconds});
                }
                if (!insert->exec()) return rollback(Failed(d, insert->lastError()));
                if (answers.size() < AnswersPerStatement) break;
            }
        }
        if (!server_.commit()) return rollback(Failed(d, server_.lastError()));
        return Sent::Done;
    }

    // A failure is the server's being away when the connection went with it;
    // else the server refused this drill, which waits for the next run.
    Sent Failed(const StoredDrill& d, const QSqlError& error) {
        QSqlQuery probe(server_);
        if (!server_.isOpen() || !probe.exec(QStringLiteral("SELECT 1"))) {
            CloseServer();
            Report("Связь с сервером класса (служба " + Quoted(settings_.service) +
                   ") прервалась: " + error.text().trimmed().toStdString() + ". Занятия будут отправлены позже.");
            return Sent::ServerAway;
        }
        refused_.insert(d.id);
        Report("Сервер класса не принял занятие " + d.id + ": " + error.text().trimmed().toStdString() + ".");
        return Sent::Refused;
    }

    void Report(const std::string& reason) {
        if (reason == lastReason_) return;
        lastReason_ = reason;
        faults_.Report(reason);
    }

    static QString NewConnectionName() {
        static std::atomic<int> count{0};
        return QStringLiteral("class-server-%1").arg(++count);
    }

    const ClassServer::Settings& settings_;
    FaultLog& faults_;
    LocalStore store_{settings_.journal};
    QString connection_ = NewConnectionName();
    QSqlDatabase server_;
    std::set<std::string> refused_;
    std::string lastReason_;
};

}  // namespace

bool ValidServiceName(std::string_view name) {
    if (name.empty() || name.size() > 63) return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

ClassServer::ClassServer(Settings settings, FaultLog& faults)
    : settings_(std::move(settings)), faults_(faults), thread_([this] { Run(); }) {}

ClassServer::~ClassServer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ClassServer::Wake() {
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_one();
}

std::size_t ClassServer::SendNow() {
    std::unique_lock lock(mutex_);
    const std::uint64_t pass = ++passesAsked_;
    woken_ = true;
    wake_.notify_one();
    passed_.wait(lock, [&] { return passesDone_ >= pass || stopping_; });
    return waiting_;
}

bool ClassServer::Stopping() {
    const std::lock_guard lock(mutex_);
    return stopping_;
}

void ClassServer::Run() {
    Sender sender(settings_, faults_);
    std::unique_lock lock(mutex_);
    for (;;) {
        // Drills that could not go are tried again after the interval.
        const auto woken = [&] { return stopping_ || woken_; };
        if (waiting_ > 0) {
            wake_.wait_for(lock, settings_.retryInterval, woken);
        } else {
            wake_.wait(lock, woken);
        }
        if (stopping_) break;
        woken_ = false;
        const std::uint64_t pass = passesAsked_;
        lock.unlock();
        const std::size_t left = sender.Pass([this] { return Stopping(); });
        lock.lock();
        waiting_ = left;
        passesDone_ = pass;
        passed_.notify_all();
    }
    passed_.notify_all();
}

}  // namespace journal
