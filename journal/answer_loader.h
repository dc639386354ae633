#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <thread>
#include <vector>

#include "journal_location.h"
#include "journal_reading.h"

namespace journal {

// Reads the answers of a journal on a thread of its own, over a connection
// of its own, so that the window is up before the million answers are in.
class AnswerLoader : public QObject {
    Q_OBJECT
public:
    explicit AnswerLoader(QObject* parent = nullptr);
    ~AnswerLoader() override;

    // Starts reading the answers of `drills` from the journal at `place`.
    void Start(const JournalPlace& place, std::vector<DrillRow> drills);
    // Waits until the reading is over, for a clean exit.
    void Wait();

signals:
    // On the thread of the loader's owner.
    void Loaded(std::shared_ptr<const AnswersRead> answers);

private:
    std::thread thread_;
};

}  // namespace journal
