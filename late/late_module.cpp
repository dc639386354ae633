#include <QObject>
#include <memory>

#include "journal/fault_note.h"
#include "journal/fault_keeping_journal.h"
#include "media_sound.h"
#include "window/late_module.h"

namespace late {

// The module's one entry: Qt's plug-in loader finds this object by its
// interface and the program asks it for the parts it needs.
class Module final : public QObject, public window::LateModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TSIFROKRUT_LATE_MODULE_IID)
    Q_INTERFACES(window::LateModule)
public:
    std::unique_ptr<window::Sound> MakeSound() override { return std::make_unique<MediaSound>(); }
    std::unique_ptr<drill::DrillJournal> MakeJournal() override {
        return std::make_unique<journal::FaultKeepingJournal>(journal::Journal::ForThisPupil,
                                                              journal::StandardErrorAndNote());
    }
};

}  // namespace late

#include "late_module.moc"
