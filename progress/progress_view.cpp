#include "progress_view.h"

#include <QApplication>

#include "journal/fault_note.h"
#include "journal_location.h"
#include "progress_window.h"

namespace progress {

int RunProgressView() {
    ProgressWindow window(JournalFile(), ClassServerPlace(), QString::fromStdString(journal::FaultNoteFile().string()));
    window.show();
    return QApplication::exec();
}

}  // namespace progress
