#include "pdf_document.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>

namespace progress {

QFont Font(qreal pixels, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    return font;
}

std::optional<QString> SavePdf(const QString& file, const QString& documentName,
                               const std::function<bool(QPrinter&)>& print) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setCreator(QStringLiteral("Цифрокрут"));
    printer.setDocName(documentName);
    if (print(printer)) return std::nullopt;
    return QStringLiteral("Отчёт не сохранён в файл «%1»: файл не удалось записать.").arg(QDir::toNativeSeparators(file));
}

}  // namespace progress
