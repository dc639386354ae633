#include "progress_view.h"

#include <QApplication>

#include "journal/fault_note.h"
#include "journal/journal_location.h"
#include "progress_window.h"
#include "qt_translation.h"

namespace progress {

int RunProgressView() {
    UseQtTranslation();
    ProgressWindow window(journal::JournalFile(), journal::ClassServerPlace(),
                          QString::fromStdString(journal::FaultNoteFile().string()));
    window.show();
    return QApplication::exec();
}

}  // namespace progress
