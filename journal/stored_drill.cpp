#include "stored_drill.h"

#include <QDateTime>

namespace journal {

WallTime WallTime::Now() {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.toMSecsSinceEpoch(), now.offsetFromUtc()};
}

}  // namespace journal
