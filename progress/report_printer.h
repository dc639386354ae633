#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "figures/chart_series.h"
#include "figures/weak_facts.h"

class QPainter;
class QPrinter;
class QRectF;

namespace progress {

// What the one-page report of a pupil and a period shows.
struct ReportContent {
    QString pupil;      // or "весь класс"
    QString period;     // "за последний месяц"
    QString summary;    // the window's summary sentence
    ChartFigures charts;
    WeakFacts facts;
    bool anyDetail = false;  // whether any drill of the period has its answers
};

// Paints the report on one page of `printer`; false when the printer (or
// the PDF file) could not be written.
bool PrintReport(const ReportContent& content, QPrinter& printer);

// Saves the report as a one-page PDF; why not, in Russian.
std::optional<QString> SaveReportPdf(const ReportContent& content, const QString& file);

}  // namespace progress
