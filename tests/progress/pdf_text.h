#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

// A PDF's text as pdftotext lays it out, for a test to look for words in.
inline QString PdfText(const QString& pdf) {
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(words.waitForFinished(30000));
    return QString::fromUtf8(words.readAllStandardOutput());
}
