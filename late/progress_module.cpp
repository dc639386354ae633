#include <QObject>
#include <cstdio>

#include "journal/csv_export.h"
#include "journal/journal.h"
#include "journal/server_check.h"
#include "progress/progress_main.h"
#include "window/late_module.h"

namespace late {

// The progress module's one entry, found by Qt's plug-in loader.
class ProgressModule final : public QObject, public window::ProgressModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TSIFROKRUT_PROGRESS_MODULE_IID)
    Q_INTERFACES(window::ProgressModule)
public:
    int RunProgressView(const QStringList& arguments) override {
        return progress::RunProgressViewIfAsked(arguments).value_or(0);
    }
    std::optional<std::string> ExportCsv(const char* file) override {
        return journal::ExportCsv(journal::JournalFile(journal::DataFolder()), file);
    }
    int CheckServer() override {
        const journal::ServerCheck check =
            journal::CheckServer(journal::ServerService(), journal::JournalFile(journal::DataFolder()));
        for (const std::string& line : check.lines) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return check.ok ? 0 : 1;
    }
};

}  // namespace late

#include "progress_module.moc"
