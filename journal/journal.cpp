#include "journal.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include "pupil.h"
#include "results/results_file.h"

namespace fs = std::filesystem;

namespace journal {

namespace {

const QString Organization = QStringLiteral("tsifrokrut");
const QString Application = QStringLiteral("tsifrokrut");
const QString ServiceKey = QStringLiteral("server/service");

}  // namespace

fs::path JournalFile(const fs::path& folder) { return folder / std::string(JournalFileName); }

fs::path DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

std::optional<std::string> ServerService() {
    // The user's file first, then the system's (/etc/xdg) behind it.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, Organization, Application);
    const QString service = settings.value(ServiceKey).toString().trimmed();
    if (service.isEmpty()) return std::nullopt;
    return service.toStdString();
}

Journal::Settings Journal::ForThisPupil(FaultLog& faults) {
    Settings settings;
    settings.folder = DataFolder();
    std::error_code ignored;
    settings.resultsFile = fs::absolute(fs::path(std::string(results::ResultsFileName)), ignored);
    settings.pupil = PupilName();
    settings.machine = MachineName();
    settings.service = ServerService();
    if (settings.service && !ValidServiceName(*settings.service)) {
        faults.Report("В настройках сервер класса назван неверно: \"" + *settings.service +
                      "\" не может быть именем службы подключения; занятия на сервер не отправляются.");
        settings.service.reset();
    }
    return settings;
}

Journal::Journal(const Settings& settings, FaultLog& faults)
    : server_(settings.service ? std::optional<ClassServer>(std::in_place,
                                                            ClassServer::Settings{JournalFile(settings.folder),
                                                                                  *settings.service,
                                                                                  settings.retryInterval},
                                                            faults)
                               : std::nullopt),
      writer_({JournalFile(settings.folder), settings.resultsFile, settings.pupil, settings.machine,
               settings.commitInterval},
              faults,
              [this] {
                  if (server_) server_->Wake();
              },
              // Without a server there is nowhere for a drill held in memory to
              // go; with a service named, server_ is always made.
              settings.service ? std::function<void(HeldDrill)>([this](HeldDrill drill) {
                  server_->SendHeld(std::move(drill));
              })
                               : std::function<void(HeldDrill)>()) {}

Journal::~Journal() = default;

}  // namespace journal
