#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;

namespace progress {

// What the printed reports share.

// Liberation Sans at `pixels`, as the reports are drawn.
QFont Font(qreal pixels, bool bold = false);

// Prints with `print` to an A4 PDF `file` named `documentName`; why it
// could not be written, in Russian.
std::optional<QString> SavePdf(const QString& file, const QString& documentName,
                               const std::function<bool(QPrinter&)>& print);

}  // namespace progress
