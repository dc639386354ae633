#include "progress_view.h"

#include <QApplication>

#include "journal/fault_note.h"
#include "journal/journal_location.h"
#include "progress_window.h"
#include "qt_translation.h"

namespace progress {

namespace {

int Run(ProgressWindow::FirstPage first) {
    UseQtTranslation();
    ProgressWindow window(journal::JournalFile(), journal::ClassServerPlace(),
                          QString::fromStdString(journal::FaultNoteFile().string()), first);
    window.show();
    return QApplication::exec();
}

}  // namespace

int RunProgressView() { return Run(ProgressWindow::FirstPage::Usual); }

int RunClassView() { return Run(ProgressWindow::FirstPage::Class); }

}  // namespace progress
