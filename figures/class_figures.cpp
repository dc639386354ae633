#include "class_figures.h"

#include <QLocale>
#include <cmath>

namespace progress {

namespace {

QLocale Russian() {
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian;
}

}  // namespace

PupilFigures FiguresOf(const journal::ClassPupil& pupil, const QDate& today) {
    PupilFigures figures;
    if (pupil.rightPerMinuteThisWeek && pupil.rightPerMinuteLastWeek)
        figures.rightPerMinuteChange = *pupil.rightPerMinuteThisWeek - *pupil.rightPerMinuteLastWeek;
    figures.factsKnownChange = std::int64_t{pupil.factsKnown} - std::int64_t{pupil.factsKnownWeekAgo};
    if (pupil.lastDay && pupil.lastDay->isValid()) {
        figures.daysSinceLastDrill = pupil.lastDay->daysTo(today);
    } else {
        figures.neverDrilled = true;
    }
    figures.away = figures.neverDrilled || *figures.daysSinceLastDrill >= DaysAwayToMark;
    const bool fewKnown = pupil.factsPractised >= FactsPractisedToJudge &&
                          pupil.factsKnown * KnownShareDivisor < pupil.factsPractised;
    const bool noGain = pupil.factsKnown <= pupil.factsKnownTwoWeeksAgo;
    const bool drillsLately = figures.daysSinceLastDrill && *figures.daysSinceLastDrill < StuckDays;
    figures.needsHelp = fewKnown && noGain && drillsLately;
    return figures;
}

QStringList MarksOf(const PupilFigures& figures) {
    QStringList marks;
    if (figures.needsHelp) marks << QStringLiteral("нужна помощь");
    if (figures.neverDrilled) {
        marks << QStringLiteral("занятий ещё не было");
    } else if (figures.away) {
        const std::int64_t days = *figures.daysSinceLastDrill;
        marks << QStringLiteral("не занимается %1 %2")
                     .arg(days)
                     .arg(Plural(days, QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")));
    }
    return marks;
}

std::int64_t MarksRank(const PupilFigures& figures) {
    // Wider apart than any count of days, so that the kinds never mix.
    constexpr std::int64_t NeedsHelp = std::int64_t{1} << 40;
    constexpr std::int64_t Never = std::int64_t{1} << 39;
    std::int64_t rank = figures.needsHelp ? NeedsHelp : 0;
    if (figures.neverDrilled) {
        rank += Never;
    } else if (figures.away) {
        rank += *figures.daysSinceLastDrill;
    }
    return rank;
}

QString Plural(std::int64_t n, const QString& one, const QString& few, const QString& many) {
    const std::int64_t last = std::llabs(n) % 10;
    const std::int64_t lastTwo = std::llabs(n) % 100;
    if (lastTwo >= 11 && lastTwo <= 14) return many;
    if (last == 1) return one;
    if (last >= 2 && last <= 4) return few;
    return many;
}

QString SignedChange(double change, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(change * scale) / scale;
    if (rounded == 0) return QStringLiteral("0");
    const QString magnitude = Russian().toString(std::fabs(rounded), 'f', decimals);
    return (rounded > 0 ? QStringLiteral("+") : QStringLiteral("−")) + magnitude;
}

QString HardestFactLine(const journal::ClassFact& fact) {
    // «не знает 21 из 25»: the verb agrees with the count as a noun would.
    const QString verb = Plural(fact.pupilsNotKnowing, QStringLiteral("не знает"), QStringLiteral("не знают"),
                                QStringLiteral("не знают"));
    return QStringLiteral("%1 — %2 %3 из %4")
        .arg(QString::fromStdString(fluency::FactText(fact.fact)), verb)
        .arg(fact.pupilsNotKnowing)
        .arg(fact.pupilsAnswered);
}

}  // namespace progress
