#include "report_printer.h"

#include <QChart>
#include <QDate>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <functional>

#include "charts_page.h"
#include "figures/fluency_verdict.h"
#include "figures/russian_numbers.h"
#include "heat_map_model.h"
#include "pdf_document.h"
#include "report_layout.h"
#include "weak_facts_page.h"

namespace progress {

namespace {

// The page is drawn in points of an A4 sheet, 595 by 842.
constexpr qreal PageWidth = 595;
constexpr qreal PageHeight = 842;
constexpr qreal Margin = 36;
constexpr qreal Width = PageWidth - 2 * Margin;
constexpr qreal Gap = 10;

constexpr auto Wrapped = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

// The height of wrapped text across the page.
qreal TextHeight(QPainter& painter, const QString& text, const QFont& font, qreal width = Width) {
    painter.setFont(font);
    return painter.boundingRect(QRectF(0, 0, width, PageHeight), Wrapped, text).height();
}

// Draws wrapped text from `top` and gives the y below it.
qreal Paragraph(QPainter& painter, qreal top, const QString& text, const QFont& font, qreal left = Margin,
                qreal width = Width) {
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF box(left, top, width, PageHeight);
    const QRectF used = painter.boundingRect(box, Wrapped, text);
    painter.drawText(box, Wrapped, text);
    return top + used.height();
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

// A status as a shape, so that the map reads in black and white too: a
// full circle known, a half one being learned, an empty one not yet.
void StatusMark(QPainter& painter, const QRectF& cell, fluency::FactStatus status) {
    const qreal r = std::min(cell.width(), cell.height()) * 0.27;
    const QRectF circle(cell.center().x() - r, cell.center().y() - r, 2 * r, 2 * r);
    painter.save();
    painter.setPen(QPen(Qt::black, 0.9));
    switch (status) {
        case fluency::FactStatus::Known:
            painter.setBrush(Qt::black);
            painter.drawEllipse(circle);
            break;
        case fluency::FactStatus::Learning: {
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
            QPainterPath half;
            half.moveTo(circle.center());
            half.arcTo(circle, 90, 180);
            half.closeSubpath();
            painter.fillPath(half, Qt::black);
            break;
        }
        case fluency::FactStatus::NotYet:
            painter.setBrush(Qt::white);
            painter.drawEllipse(circle);
            break;
        case fluency::FactStatus::TooFewAnswers:
            painter.setFont(Font(std::min(7.0, cell.height() * 0.45)));
            painter.drawText(cell, Qt::AlignCenter, QStringLiteral("мало"));
            break;
    }
    painter.restore();
}

// A fact cell: its status's colour and mark; white and empty without answers.
void FactCellBox(QPainter& painter, const QRectF& box, const FactCell& cell) {
    const bool answered = cell.answers > 0 || cell.status != fluency::FactStatus::TooFewAnswers;
    painter.fillRect(box, answered ? HeatMapModel::StatusColour(cell.status).value_or(QColor(Qt::white))
                                   : QColor(Qt::white));
    painter.setPen(QPen(QColor(150, 150, 150), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    if (answered) StatusMark(painter, box, cell.status);
}

constexpr qreal MapTitle = 16;

// One fact map within `area`: its title, the numbers of its rows and
// columns, and a cell a fact.
void FactMap(QPainter& painter, const QRectF& area, const QString& title, const HeatMapModel& model) {
    painter.setPen(Qt::black);
    painter.setFont(Font(10, true));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), MapTitle), Qt::AlignLeft | Qt::AlignTop, title);
    const int n = model.Size() + 1;
    const qreal cell = std::min(area.width() / n, (area.height() - MapTitle) / n);
    const qreal top = area.top() + MapTitle;
    painter.setFont(Font(std::min(8.0, cell * 0.5)));
    for (int i = 0; i < model.Size(); ++i) {
        const QString number = QString::number(i + model.First());
        painter.drawText(QRectF(area.left() + (i + 1) * cell, top, cell, cell), Qt::AlignCenter, number);
        painter.drawText(QRectF(area.left(), top + (i + 1) * cell, cell, cell), Qt::AlignCenter, number);
    }
    for (int row = 0; row < model.Size(); ++row) {
        for (int column = 0; column < model.Size(); ++column)
            FactCellBox(painter, QRectF(area.left() + (column + 1) * cell, top + (row + 1) * cell, cell, cell),
                        model.Cell(row, column));
    }
}

// Two maps side by side, as tall as the wider of them needs.
qreal MapPairHeight(int size) { return MapTitle + (size + 1) * std::min<qreal>(20, (Width / 2 - 8) / (size + 1)); }

void MapPair(QPainter& painter, const QRectF& area, const QString& leftTitle, const HeatMapModel& left,
             const QString& rightTitle, const HeatMapModel& right) {
    const qreal half = area.width() / 2 - 8;
    FactMap(painter, QRectF(area.left(), area.top(), half, area.height()), leftTitle, left);
    FactMap(painter, QRectF(area.left() + half + 16, area.top(), half, area.height()), rightTitle, right);
}

struct LegendEntry {
    fluency::FactStatus status;
    const char* words;
};

constexpr LegendEntry Legend[] = {
    {fluency::FactStatus::Known, "знает: последние ответы верные и быстрые, в разные дни"},
    {fluency::FactStatus::Learning, "учит: верно, но медленно, или с ошибками"},
    {fluency::FactStatus::NotYet, "ещё нет: больше половины ответов неверные"},
    {fluency::FactStatus::TooFewAnswers, "мало ответов: меньше 5, судить рано; пустая клетка — ответов не было"},
};

constexpr qreal LegendRow = 18;

// The legend: each status's cell, as the maps draw it, and its words, two
// to a line.
void PaintLegend(QPainter& painter, qreal top) {
    for (std::size_t i = 0; i < std::size(Legend); ++i) {
        const qreal left = Margin + (i % 2 == 0 ? 0 : Width / 2);
        const qreal y = top + static_cast<qreal>(i / 2) * LegendRow;
        FactCell sample;
        sample.status = Legend[i].status;
        sample.answers = 1;
        FactCellBox(painter, QRectF(left, y, 16, 16), sample);
        painter.setPen(Qt::black);
        painter.setFont(Font(8));
        painter.drawText(QRectF(left + 20, y, Width / 2 - 24, 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         QString::fromUtf8(Legend[i].words));
    }
}

// The teacher's note: a ruled box to write in by hand.
void NoteBox(QPainter& painter, const QRectF& area) {
    painter.setPen(Qt::black);
    painter.setFont(Font(11, true));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), 16), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Заметка учителя"));
    const QRectF box(area.left(), area.top() + 18, area.width(), area.height() - 18);
    painter.setPen(QPen(QColor(170, 170, 170), 0.5));
    for (qreal y = box.top() + 24; y < box.bottom() - 6; y += 24) painter.drawLine(QPointF(box.left() + 8, y), QPointF(box.right() - 8, y));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}

// A section of the report: what it needs and how it paints itself.
struct Section {
    ReportBlock block;
    std::function<void(QPainter&, const QRectF&)> paint;
};

std::vector<Section> Sections(QPainter& painter, const ReportContent& content, const HeatMapModel& multiplication,
                              const HeatMapModel& division, const HeatMapModel& addition,
                              const HeatMapModel& subtraction) {
    std::vector<Section> sections;
    const auto text = [&](const QString& words, const QFont& font) {
        sections.push_back({{TextHeight(painter, words, font), 0, 0},
                            [words, font](QPainter& p, const QRectF& area) { Paragraph(p, area.top(), words, font); }});
    };
    const QString heading = QStringLiteral("Цифрокрут — успехи");
    const QString who = QStringLiteral("Ученик: %1").arg(content.pupil);
    // The days end in «г.», which ends the sentence too.
    const QString when = QStringLiteral("Занятия %1: %2 Отчёт составлен %3.")
                             .arg(content.periodName, DaysInWords(content.days),
                                  Russian().toString(content.made, QStringLiteral("dd.MM.yyyy")));
    sections.push_back({{TextHeight(painter, heading, Font(18, true)) + 4 + TextHeight(painter, who, Font(12, true)) +
                             TextHeight(painter, when, Font(10)),
                         0, 0},
                        [=](QPainter& p, const QRectF& area) {
                            qreal y = Paragraph(p, area.top(), heading, Font(18, true)) + 4;
                            y = Paragraph(p, y, who, Font(12, true));
                            Paragraph(p, y, when, Font(10));
                        }});
    if (!content.verdict.isEmpty()) text(content.verdict.join(u'\n'), Font(10));
    if (!content.toPractise.isEmpty()) text(QStringLiteral("Что повторить: ") + content.toPractise, Font(11, true));
    text(content.summary, Font(10));

    const QString mapsTitle = QStringLiteral("Что знает ученик: примеры по отдельности");
    const QString noDetail = content.anyDetail ? QString()
                                               : QStringLiteral("За этот период нет занятий с записанными ответами, "
                                                                "поэтому клетки пусты.");
    const qreal legendTop = TextHeight(painter, mapsTitle, Font(12, true)) + 4 +
                            (noDetail.isEmpty() ? 0 : TextHeight(painter, noDetail, Font(10)) + 4);
    sections.push_back({{legendTop + 2 * LegendRow, 0, 0}, [=](QPainter& p, const QRectF& area) {
                            qreal y = Paragraph(p, area.top(), mapsTitle, Font(12, true)) + 4;
                            if (!noDetail.isEmpty()) y = Paragraph(p, y, noDetail, Font(10)) + 4;
                            PaintLegend(p, y);
                        }});
    sections.push_back({{MapPairHeight(TableSize), 0, 0},
                        [m = &multiplication, d = &division](QPainter& p, const QRectF& area) {
                            MapPair(p, area, QStringLiteral("Умножение: строка × столбец"), *m,
                                    QStringLiteral("Деление: делитель и частное"), *d);
                        }});
    sections.push_back({{MapPairHeight(SumSize), 0, 0},
                        [a = &addition, s = &subtraction](QPainter& p, const QRectF& area) {
                            MapPair(p, area, QStringLiteral("Сложение: строка + столбец"), *a,
                                    QStringLiteral("Вычитание: вычитаемое и разность"), *s);
                        }});
    text(QStringLiteral("С переходом через десяток (8 + 5, 13 − 6): %1. Без перехода: %2.")
             .arg(TallyText(content.facts.crossingTen), TallyText(content.facts.notCrossingTen)),
         Font(10));

    // The charts take what room their pages have, within reason; no empty
    // chart, but the same calm words as on screen.
    bool anyChart = false;
    for (const bool percent : {false, true}) {
        if (!HasPoints(content.charts, percent)) continue;
        anyChart = true;
        sections.push_back({{150, 280, 1}, [c = &content, percent](QPainter& p, const QRectF& area) {
                                Chart(p, area, c->charts, percent);
                            }});
    }
    if (!anyChart) text(NoDrillsText(), Font(10));
    sections.push_back({{120, PageHeight, 1}, [](QPainter& p, const QRectF& area) { NoteBox(p, area); }});
    return sections;
}

}  // namespace

ReportContent MakeReport(const std::vector<journal::DrillRow>& drills, const journal::AnswersRead* answers,
                         const Selection& selection, const QDateTime& now) {
    ReportContent report;
    const std::vector<std::uint32_t> selected = SelectDrills(drills, selection, now);
    report.pupil = selection.pupil ? *selection.pupil : QStringLiteral("весь класс");
    for (const PeriodRow& row : Periods) {
        if (row.period == selection.period) report.periodName = QString::fromUtf8(row.inReport);
    }
    report.days = PeriodDays(drills, selected, selection.period, now);
    report.made = now.date();
    report.summary = PeriodSummary(drills, selected);
    report.charts = ChartFiguresOf(drills, selected, selection, now);
    if (answers != nullptr && !answers->failure) {
        report.facts = FindWeakFacts(drills, *answers, selected);
        const FluencyVerdict verdict = FluencyVerdictOf(drills, *answers, selection, now);
        report.verdict = verdict.sentences;
        report.toPractise = FactList(verdict.toPractise);
    }
    for (const std::uint32_t i : selected) report.anyDetail = report.anyDetail || !drills[i].imported;
    return report;
}

QString ReportFileName(const ReportContent& content) {
    // «весь класс» is said within a sentence; a file name starts with a capital.
    QString who = content.pupil;
    if (!who.isEmpty()) who[0] = who[0].toUpper();
    return progress::ReportFileName(who, content.days);
}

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

    HeatMapModel multiplication(journal::Multiplication);
    HeatMapModel division(journal::Division);
    HeatMapModel addition(journal::Addition);
    HeatMapModel subtraction(journal::Subtraction);
    multiplication.Show(content.facts.multiplication);
    division.Show(content.facts.division);
    addition.Show(content.facts.addition);
    subtraction.Show(content.facts.subtraction);
    const std::vector<Section> sections = Sections(painter, content, multiplication, division, addition, subtraction);
    std::vector<ReportBlock> blocks;
    for (const Section& section : sections) blocks.push_back(section.block);
    // Room at the foot of each page for its number.
    const std::vector<PlacedBlock> placed = LayOutReport(blocks, PageHeight - 2 * Margin - 14, Gap);
    const int pages = placed.empty() ? 1 : placed.back().page + 1;
    for (int p = 0; p < pages; ++p) {
        if (p > 0 && !printer.newPage()) return false;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (placed[i].page != p) continue;
            sections[i].paint(painter, QRectF(Margin, Margin + placed[i].top, Width, placed[i].height));
        }
        if (pages > 1) {
            painter.setPen(Qt::black);
            painter.setFont(Font(8));
            painter.drawText(QRectF(Margin, PageHeight - Margin - 10, Width, 12), Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("%1, %2 — страница %3 из %4")
                                 .arg(content.pupil, DaysInFigures(content.days))
                                 .arg(p + 1)
                                 .arg(pages));
        }
    }
    return painter.end();
}

std::optional<QString> SaveReportPdf(const ReportContent& content, const QString& file) {
    return SavePdf(file, QStringLiteral("Цифрокрут — успехи: %1, %2").arg(content.pupil, DaysInWords(content.days)),
                   [&content](QPrinter& printer) { return PrintReport(content, printer); });
}

}  // namespace progress
