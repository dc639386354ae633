#include "report_printer.h"

#include <QChart>
#include <QDate>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "charts_page.h"
#include "heat_map_model.h"
#include "russian.h"
#include "weak_facts_page.h"

namespace progress {

namespace {

// The page is drawn in points of an A4 sheet, 595 by 842.
constexpr qreal PageWidth = 595;
constexpr qreal PageHeight = 842;
constexpr qreal Margin = 36;
constexpr qreal Width = PageWidth - 2 * Margin;

QFont Font(qreal pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    return font;
}

// Draws wrapped text from `top` and gives the y below it.
qreal Paragraph(QPainter& painter, qreal top, const QString& text, const QFont& font) {
    painter.setFont(font);
    const QRectF box(Margin, top, Width, PageHeight);
    const QRectF used = painter.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return top + used.height() + 4;
}

void Chart(QPainter& painter, const QRectF& target, const ChartFigures& figures, bool percent) {
    QGraphicsScene scene;
    auto* chart = new QChart;  // the scene owns it
    scene.addItem(chart);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(0, 0, 0, 0));
    FillChart(*chart, figures, percent);
    // Laid out at twice the size it is drawn, so that its letters come out small.
    const QSizeF size = target.size() * 2;
    chart->resize(size);
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect());
}

void HeatMap(QPainter& painter, QPointF origin, const QString& title, const HeatMapModel& model) {
    constexpr qreal Cell = 24;
    constexpr qreal Row = 17;
    painter.setFont(Font(10, true));
    painter.drawText(QRectF(origin.x(), origin.y(), Width / 2 - 8, 14), Qt::AlignLeft, title);
    const qreal top = origin.y() + 16;
    painter.setFont(Font(8));
    for (int i = 0; i < TableSize; ++i) {
        const QString n = QString::number(i + TableFirst);
        painter.drawText(QRectF(origin.x() + (i + 1) * Cell, top, Cell, Row), Qt::AlignCenter, n);
        painter.drawText(QRectF(origin.x(), top + (i + 1) * Row, Cell, Row), Qt::AlignCenter, n);
    }
    for (int row = 0; row < TableSize; ++row) {
        for (int column = 0; column < TableSize; ++column) {
            const FactCell& c = model.Table()[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const QRectF box(origin.x() + (column + 1) * Cell, top + (row + 1) * Row, Cell, Row);
            painter.fillRect(box, HeatMapModel::StatusColour(c.status).value_or(QColor(Qt::white)));
            painter.setPen(QColor(160, 160, 160));
            painter.drawRect(box);
            painter.setPen(Qt::black);
            if (c.answers > 0) painter.drawText(box, Qt::AlignCenter, HeatMapModel::CellText(c));
        }
    }
}

void PaintReport(QPainter& painter, const ReportContent& content) {
    qreal y = Margin;
    y = Paragraph(painter, y, QStringLiteral("Цифрокрут — успехи"), Font(18, true));
    y = Paragraph(painter, y,
                  QStringLiteral("Ученик: %1. Занятия %2. Отчёт составлен %3.")
                      .arg(content.pupil, content.period, Russian().toString(QDate::currentDate(), QStringLiteral("dd.MM.yyyy"))),
                  Font(10));
    y = Paragraph(painter, y, content.summary, Font(10));
    y += 4;
    const qreal chartHeight = 170;
    bool anyChart = false;
    for (const bool percent : {false, true}) {
        if (!HasPoints(content.charts, percent)) continue;
        Chart(painter, QRectF(Margin, y, Width, chartHeight), content.charts, percent);
        y += chartHeight + 6;
        anyChart = true;
    }
    // No empty charts: the same calm words as on screen.
    if (!anyChart) y = Paragraph(painter, y, NoDrillsText(), Font(10)) + 4;
    y += 2;

    HeatMapModel multiplication(journal::Multiplication);
    HeatMapModel division(journal::Division);
    multiplication.Show(content.facts.multiplication);
    division.Show(content.facts.division);
    HeatMap(painter, {Margin, y}, QStringLiteral("Умножение, строка × столбец"), multiplication);
    HeatMap(painter, {Margin + Width / 2 + 8, y}, QStringLiteral("Деление, делитель и частное"), division);
    y += 16 + 10 * 17 + 6;
    y = Paragraph(painter, y,
                  QStringLiteral("Цвет: зелёный — знает, жёлтый — учит, красный — ещё нет; в клетке — обычное "
                                 "время ответа, «мало» — меньше %1 ответов, судить рано.")
                      .arg(FewestAnswersToJudge),
                  Font(8));

    QStringList wrong;
    for (const ProblemTally& p : content.facts.mostOftenWrong) {
        if (wrong.size() == 6) break;
        wrong << QStringLiteral("%1 — неверно %2 из %3")
                     .arg(ProblemText(p.operation, p.firstNumber, p.secondNumber))
                     .arg(p.wrong)
                     .arg(p.answers);
    }
    y = Paragraph(painter, y,
                  QStringLiteral("Сложение и вычитание, чаще всего неверно: %1.")
                      .arg(wrong.isEmpty() ? QStringLiteral("ошибок нет") : wrong.join(QStringLiteral("; "))),
                  Font(10));
    y = Paragraph(painter, y,
                  QStringLiteral("С переходом через десяток: %1. Без перехода: %2.")
                      .arg(TallyText(content.facts.crossingTen), TallyText(content.facts.notCrossingTen)),
                  Font(10));
    if (!content.anyDetail)
        Paragraph(painter, y,
                  QStringLiteral("За этот период нет занятий с записанными ответами, поэтому трудных "
                                 "примеров не видно."),
                  Font(10));
}

}  // namespace

bool PrintReport(const ReportContent& content, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    QPainter painter(&printer);
    if (!painter.isActive()) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect page = painter.viewport();
    // Points of the sheet mapped onto the page, whatever the printer's resolution.
    const qreal scale = std::min(page.width() / PageWidth, page.height() / PageHeight);
    painter.setWindow(0, 0, static_cast<int>(page.width() / scale), static_cast<int>(page.height() / scale));
    PaintReport(painter, content);
    return painter.end();
}

std::optional<QString> SaveReportPdf(const ReportContent& content, const QString& file) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setCreator(QStringLiteral("Цифрокрут"));
    printer.setDocName(QStringLiteral("Цифрокрут — успехи: %1").arg(content.pupil));
    if (PrintReport(content, printer)) return std::nullopt;
    return QStringLiteral("Отчёт не сохранён в файл «%1»: файл не удалось записать.").arg(QDir::toNativeSeparators(file));
}

}  // namespace progress
