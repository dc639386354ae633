#include "charts_page.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "russian.h"

namespace progress {

namespace {

// Markers on every point while they stay apart; a long history is a line.
constexpr std::size_t MostPointsWithMarkers = 120;
constexpr qint64 DayMs = 24 * 3600 * 1000;

QChartView* NewChartView(const QString& name, QWidget* parent) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setAccessibleName(name);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setMinimumHeight(180);
    return view;
}

}  // namespace

QString ChartSummary(const std::vector<ChartLine>& lines, bool percent) {
    if (lines.empty()) return QStringLiteral("Занятий за этот период нет.");
    QStringList parts;
    for (const ChartLine& line : lines) {
        const auto& points = percent ? line.percentRight : line.rightPerMinute;
        if (points.empty()) continue;
        parts << QStringLiteral("%1: занятий %2, первое %3, последнее %4")
                     .arg(line.name)
                     .arg(points.size())
                     .arg(Decimal(points.front().y(), percent ? 0 : 1), Decimal(points.back().y(), percent ? 0 : 1));
    }
    return parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

void FillChart(QChart& chart, const std::vector<ChartLine>& lines, bool percent) {
    chart.setLocalizeNumbers(true);
    chart.setLocale(Russian());
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(percent ? QStringLiteral("Доля верных ответов") : QStringLiteral("Верных ответов в минуту"));

    auto* dates = new QDateTimeAxis;
    dates->setTitleText(QStringLiteral("Дата занятия"));
    auto* values = new QValueAxis;
    values->setTitleText(percent ? QStringLiteral("верных, %") : QStringLiteral("верных в минуту"));
    values->setLabelFormat(percent ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    chart.addAxis(dates, Qt::AlignBottom);
    chart.addAxis(values, Qt::AlignLeft);

    qreal first = 0;
    qreal last = 0;
    qreal highest = percent ? 100 : 1;
    bool any = false;
    for (const ChartLine& line : lines) {
        const auto& points = percent ? line.percentRight : line.rightPerMinute;
        if (points.empty()) continue;
        auto* series = new QLineSeries;
        series->setName(line.name);
        series->replace(QList<QPointF>(points.begin(), points.end()));
        series->setPointsVisible(points.size() <= MostPointsWithMarkers);
        chart.addSeries(series);
        series->attachAxis(dates);
        series->attachAxis(values);
        for (const QPointF& p : points) highest = std::max(highest, p.y());
        first = any ? std::min(first, points.front().x()) : points.front().x();
        last = any ? std::max(last, points.back().x()) : points.back().x();
        any = true;
    }
    if (!any) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        first = static_cast<qreal>(now - 7 * DayMs);
        last = static_cast<qreal>(now);
    }
    // Half a day either side keeps a single drill's point off the frame.
    const auto from = static_cast<qint64>(first) - DayMs / 2;
    const auto to = static_cast<qint64>(last) + DayMs / 2;
    dates->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    dates->setFormat(to - from > 300 * DayMs ? QStringLiteral("MM.yyyy") : QStringLiteral("dd.MM"));
    dates->setTickCount(std::clamp(static_cast<int>((to - from) / DayMs) + 1, 2, 8));
    values->setRange(0, percent ? 100 : std::ceil(highest * 1.1));
    values->applyNiceNumbers();
    if (percent) values->setRange(0, 100);
}

ChartsPage::ChartsPage(QWidget* parent)
    : QWidget(parent),
      rate_(NewChartView(QStringLiteral("График: верных ответов в минуту"), this)),
      percent_(NewChartView(QStringLiteral("График: доля верных ответов"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rate_);
    layout->addWidget(percent_);
}

void ChartsPage::Show(const std::vector<ChartLine>& lines) {
    FillChart(*rate_->chart(), lines, false);
    FillChart(*percent_->chart(), lines, true);
    rate_->setAccessibleDescription(ChartSummary(lines, false));
    percent_->setAccessibleDescription(ChartSummary(lines, true));
}

}  // namespace progress
