#include "progress_main.h"

#include <QApplication>

#include "journal/fault_note.h"
#include "journal_location.h"
#include "progress_window.h"

namespace progress {

std::optional<int> RunProgressViewIfAsked(const QStringList& arguments) {
    if (!arguments.contains(QLatin1String(ProgressOption))) return std::nullopt;
    ProgressWindow window(JournalFile(), ClassServerPlace(), QString::fromStdString(journal::FaultNoteFile().string()));
    window.show();
    return QApplication::exec();
}

}  // namespace progress
