#include "answer_loader.h"

#include <QMetaObject>

#include "journal_location.h"

namespace journal {

AnswerLoader::AnswerLoader(QObject* parent) : QObject(parent) {}

AnswerLoader::~AnswerLoader() { Wait(); }

void AnswerLoader::Start(const JournalPlace& place, std::vector<DrillRow> drills) {
    Wait();
    // The loader outlives the thread (it joins it when destroyed), and a
    // queued call to a destroyed loader is dropped.
    thread_ = std::thread([this, place, drills = std::move(drills)] {
        auto read = std::make_shared<AnswersRead>();
        {
            const JournalConnection journal(place);
            if (journal.IsOpen()) {
                *read = ReadAnswers(journal.Database(), drills, place.source);
            } else if (journal.Failure()) {
                read->failure = journal.Failure();
            }
        }
        std::shared_ptr<const AnswersRead> done = std::move(read);
        QMetaObject::invokeMethod(this, [this, done] { emit Loaded(done); }, Qt::QueuedConnection);
    });
}

void AnswerLoader::Wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace journal
