#include "answer_loader.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include "journal_location.h"

namespace progress {

AnswerLoader::AnswerLoader(QObject* parent) : QObject(parent) {}

AnswerLoader::~AnswerLoader() { Wait(); }

void AnswerLoader::Start(const JournalPlace& place, std::vector<DrillRow> drills) {
    Wait();
    QPointer<AnswerLoader> self(this);
    thread_ = QThread::create([self, place, drills = std::move(drills)] {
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
        if (self) {
            QMetaObject::invokeMethod(
                self, [self, done] { if (self) emit self->Loaded(done); }, Qt::QueuedConnection);
        }
    });
    thread_->start(QThread::LowPriority);
}

void AnswerLoader::Wait() {
    if (thread_ == nullptr) return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

}  // namespace progress
