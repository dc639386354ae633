#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

// How pdftotext lays a PDF's text out: as it stands on the page (a table's
// cells on one line), or in reading order (a paragraph's lines joined).
enum class PdfTextOrder { AsLaidOut, Reading };

// A PDF's text as pdftotext gives it, for a test to look for words in.
inline QString PdfText(const QString& pdf, PdfTextOrder order = PdfTextOrder::AsLaidOut) {
    QStringList arguments{pdf, QStringLiteral("-")};
    if (order == PdfTextOrder::AsLaidOut) arguments.prepend(QStringLiteral("-layout"));
    QProcess words;
    words.start(QStringLiteral("pdftotext"), arguments);
    EXPECT_TRUE(words.waitForFinished(30000));
    return QString::fromUtf8(words.readAllStandardOutput());
}
