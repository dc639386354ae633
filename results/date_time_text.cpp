#include "date_time_text.h"

#include <QDateTime>
#include <QLocale>

namespace results {

DateTimeText SystemDateTimeText() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return {locale.toString(now.date(), QLocale::ShortFormat).toStdString(),
            locale.toString(now.time(), QLocale::LongFormat).toStdString()};
}

}  // namespace results
