#pragma once

#include <QWidget>
#include <vector>

#include "figures/chart_series.h"

class QChart;
class QChartView;

namespace progress {

// Two charts over time, one line per operation mode: right answers per
// minute, and percent right.
class ChartsPage : public QWidget {
    Q_OBJECT
public:
    explicit ChartsPage(QWidget* parent = nullptr);

    void Show(const std::vector<ChartLine>& lines);

    QChartView* RateChart() const { return rate_; }
    QChartView* PercentChart() const { return percent_; }

private:
    QChartView* rate_;
    QChartView* percent_;
};

// Puts the lines on a chart with a date axis and a value axis: right
// answers per minute, or with `percent` the percent right.
void FillChart(QChart& chart, const std::vector<ChartLine>& lines, bool percent);

// The chart's gist in words, for a screen reader.
QString ChartSummary(const std::vector<ChartLine>& lines, bool percent);

}  // namespace progress
