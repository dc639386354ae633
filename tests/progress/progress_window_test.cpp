// The progress view's window on Qt's offscreen platform: the fixture
// journal, an empty one, unreadable ones and the journal's own faults.
#include <gtest/gtest.h>

#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QLineSeries>
#include <map>
#include <algorithm>

#include "fixture_journal.h"
#include "journal/fault_note.h"
#include "journal/local_store.h"
#include "figures/chart_colours.h"
#include "progress/charts_page.h"
#include "progress/drill_table_model.h"
#include "progress/heat_map_model.h"
#include "progress/progress_window.h"
#include "progress/qt_translation.h"
#include "progress/weak_facts_page.h"

namespace progress {
namespace {

class ProgressWindowTest : public testing::Test {
protected:
    QString File() const { return folder_.filePath(QStringLiteral("journal.sqlite")); }

    QString FaultNote() const { return folder_.filePath(QStringLiteral("cache/journal-faults.txt")); }

    // A window over the journal, its answers read.
    std::unique_ptr<ProgressWindow> Open() {
        auto window = std::make_unique<ProgressWindow>(File(), std::nullopt, FaultNote());
        window->SetClock([] { return fixture::FixtureNow(); });
        if (!window->AnswersRead()) {
            QSignalSpy shown(window.get(), &ProgressWindow::AnswersShown);
            EXPECT_TRUE(shown.wait(10000));
        }
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static void Pick(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    static void WriteFile(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    QTemporaryDir folder_;
};

TEST_F(ProgressWindowTest, FixtureJournalFillsTableChartsAndHeatMap) {
    ASSERT_FALSE(fixture::WriteJournal(File(), fixture::FixtureDrills()));
    const auto window = Open();
    EXPECT_EQ(window->windowTitle(), "Цифрокрут — успехи");
    EXPECT_FALSE(window->Message()->isVisible()) << window->Message()->text().toStdString();
    QStringList pupils;
    for (int i = 0; i < window->PupilBox()->count(); ++i) pupils << window->PupilBox()->itemText(i);
    EXPECT_EQ(pupils, (QStringList{"Весь класс", "Иванова Маша", "Петров Коля"}));

    struct Case {
        QString pupil;
        QString period;
        int rows;
        int rateSeries;
        QString summary;
    };
    const Case cases[] = {
        {"Иванова Маша", "Последняя неделя", 3, 3,
         "Занятий: 3 (из них перенесено из «Результаты.txt»: 1). Примеров: 60, верно: 50 (83 %). "
         "В среднем 8,3 верных ответа в минуту."},
        {"Иванова Маша", "Последний месяц", 4, 4,
         "Занятий: 4 (из них перенесено из «Результаты.txt»: 1). Примеров: 66, верно: 54 (82 %). "
         "В среднем 8,3 верных ответа в минуту."},
        {"Петров Коля", "Всё время", 2, 2, "Занятий: 2. Примеров: 12, верно: 12 (100 %). В среднем 6,0 верных ответа в минуту."},
        // The whole class: one series of bars, a bar per pupil and operation.
        {"Весь класс", "Всё время", 6, 1,
         "Занятий: 6 (из них перенесено из «Результаты.txt»: 1). Примеров: 78, верно: 66 (85 %). "
         "В среднем 7,8 верных ответа в минуту."},
    };
    for (const Case& c : cases) {
        Pick(window->PupilBox(), c.pupil);
        Pick(window->PeriodBox(), c.period);
        const std::string what = (c.pupil + " " + c.period).toStdString();
        EXPECT_EQ(window->Table()->model()->rowCount(), c.rows) << what;
        EXPECT_EQ(window->Table()->isColumnHidden(DrillTableModel::Pupil), c.pupil != "Весь класс") << what;
        EXPECT_EQ(window->Charts()->RateChart()->chart()->series().size(), c.rateSeries) << what;
        EXPECT_EQ(window->Summary()->text(), c.summary) << what;
    }

    Pick(window->PupilBox(), "Иванова Маша");
    Pick(window->PeriodBox(), "Последний месяц");
    // Newest first, as the window opens.
    EXPECT_EQ(window->Table()->model()->index(0, DrillTableModel::Date).data().toString(), "12.12.2026");
    const HeatMapModel& times = window->WeakFacts()->Multiplication();
    EXPECT_EQ(times.index(7 - TableFirst, 8 - TableFirst).data().toString(), "4,5 с");
    EXPECT_EQ(window->WeakFacts()->Division().index(7 - TableFirst, 8 - TableFirst).data().toString(), "4,0 с");
    ASSERT_EQ(window->WeakFacts()->WrongList()->rowCount(), 1);
    EXPECT_EQ(window->WeakFacts()->WrongList()->item(0, 0)->text(), "8 + 5");
    Pick(window->PeriodBox(), "Последняя неделя");
    EXPECT_EQ(window->WeakFacts()->Division().index(7 - TableFirst, 8 - TableFirst).data().toString(), "")
        << "the division drill is older than a week";
}

// An operation keeps its colour whatever the period: its lines' hues, and
// its bars for the whole class, are all its own colour's.
TEST_F(ProgressWindowTest, AnOperationHasTheSameColourInEveryPeriod) {
    ASSERT_FALSE(fixture::WriteJournal(File(), fixture::FixtureDrills()));
    const auto window = Open();
    const auto colours = [&](const QString& pupil, const QString& period) {
        Pick(window->PupilBox(), pupil);
        Pick(window->PeriodBox(), period);
        std::map<QString, QColor> byName;
        for (QAbstractSeries* series : window->Charts()->RateChart()->chart()->series()) {
            if (auto* line = qobject_cast<QLineSeries*>(series)) {
                byName[line->name()] = line->pen().color();
            } else if (auto* bars = qobject_cast<QBarSeries*>(series)) {
                for (QBarSet* set : bars->barSets()) byName[set->label()] = set->color();
            }
        }
        return byName;
    };
    const auto week = colours("Иванова Маша", "Последняя неделя");
    const auto month = colours("Иванова Маша", "Последний месяц");
    const auto classBars = colours("Весь класс", "Всё время");
    const QColor multiplication = ChartColour(OperationColour(3));
    ASSERT_TRUE(week.count("Умножение, уровень 5")) << "the fixture's multiplication is at level 5";
    EXPECT_EQ(week.at("Умножение, уровень 5"), month.at("Умножение, уровень 5"));
    EXPECT_EQ(week.at("Умножение, уровень 5").hue(), multiplication.hue());
    EXPECT_EQ(week.at("Сложение, уровень 2"), month.at("Сложение, уровень 2"));
    EXPECT_NE(week.at("Сложение, уровень 2").hue(), multiplication.hue());
    ASSERT_TRUE(classBars.count("Умножение"));
    EXPECT_EQ(classBars.at("Умножение"), multiplication);
}

// A period without a drill shows no empty charts, only a calm sentence.
TEST_F(ProgressWindowTest, APeriodWithoutDrillsSaysSoInsteadOfCharts) {
    ASSERT_FALSE(fixture::WriteJournal(File(), fixture::FixtureDrills()));
    const auto window = Open();
    window->Pages()->setCurrentWidget(window->Charts());
    struct Case {
        int yearsOn;  // the clock this many years after the fixture's
        QString pupil;
        QString period;
        bool rate;
        bool percent;
    };
    const Case cases[] = {
        // Коля's minute without an answer: a rate of none right, no percent.
        {0, "Петров Коля", "Последняя неделя", true, false},
        {1, "Петров Коля", "Всё время", true, true},
        {1, "Иванова Маша", "Последний месяц", false, false},
        {1, "Весь класс", "Последняя неделя", false, false},
        {0, "Весь класс", "Последняя неделя", true, true},
    };
    for (const Case& c : cases) {
        window->SetClock([years = c.yearsOn] { return fixture::FixtureNow().addYears(years); });
        Pick(window->PupilBox(), c.pupil);
        Pick(window->PeriodBox(), c.period);
        const std::string what = (c.pupil + " " + c.period).toStdString() + " +" + std::to_string(c.yearsOn);
        EXPECT_EQ(window->Charts()->RateChart()->isVisible(), c.rate) << what;
        EXPECT_EQ(window->Charts()->PercentChart()->isVisible(), c.percent) << what;
        EXPECT_EQ(window->Charts()->NoDrills()->isVisible(), !c.rate && !c.percent) << what;
    }
    EXPECT_EQ(window->Charts()->NoDrills()->text(), "За этот период занятий пока нет.");
    const QPalette palette = window->Charts()->NoDrills()->palette();
    EXPECT_EQ(palette.color(QPalette::WindowText), window->palette().color(QPalette::WindowText)) << "not in red";
}

TEST_F(ProgressWindowTest, CsvHoldsTheTableAsSorted) {
    ASSERT_FALSE(fixture::WriteJournal(File(), fixture::FixtureDrills()));
    const auto window = Open();
    Pick(window->PupilBox(), "Иванова Маша");
    Pick(window->PeriodBox(), "Последняя неделя");
    window->Table()->sortByColumn(DrillTableModel::RightPerMinute, Qt::DescendingOrder);
    const QString csv = folder_.filePath(QStringLiteral("Занятия.csv"));
    ASSERT_FALSE(window->SaveCsv(csv));
    QFile in(csv);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a byte-order mark, which QString::fromUtf8 passes over";
    EXPECT_EQ(QString::fromUtf8(bytes),
              "Ученик;Дата;Время;Действие;Уровень;Минуты;Примеры;Верно;% верных;Верных в минуту;Подробности\r\n"
              "Иванова Маша;06.12.2026;15:00;Вычитание;1;3;30;27;90;9,0;нет: перенесено из «Результаты.txt»\r\n"
              "Иванова Маша;10.12.2026;15:00;Сложение;2;1;10;8;80;8,0;есть\r\n"
              "Иванова Маша;12.12.2026;15:00;Умножение;5;2;20;15;75;7,5;есть\r\n");
    EXPECT_TRUE(window->SaveCsv(folder_.filePath(QStringLiteral("нет такой папки/Занятия.csv"))).has_value());
}

TEST_F(ProgressWindowTest, ReportIsOnePagePdf) {
    ASSERT_FALSE(fixture::WriteJournal(File(), fixture::FixtureDrills()));
    const auto window = Open();
    Pick(window->PupilBox(), "Иванова Маша");
    const QString pdf = folder_.filePath(QStringLiteral("Успехи.pdf"));
    ASSERT_FALSE(window->SavePdf(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A4"))) << text.toStdString();
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(words.waitForFinished(30000));
    const QString said = QString::fromUtf8(words.readAllStandardOutput());
    for (const char* expected : {"Цифрокрут — успехи", "Ученик: Иванова Маша", "за последний месяц", "8 + 5",
                                 "Верных ответов в минуту", "Доля верных ответов", "Умножение"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(expected))) << expected << " in\n" << said.toStdString();
    EXPECT_TRUE(window->SavePdf(folder_.filePath(QStringLiteral("нет такой папки/Успехи.pdf"))).has_value());

    // The page as a picture, kept for a person to look at; its heat map shows
    // 7 x 8 in the colour of half the answers wrong.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(PICTURE_FOLDER)));
    const QString picture = QStringLiteral(PICTURE_FOLDER "/progress-report");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                              QStringLiteral("-singlefile"), pdf, picture});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(picture + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 210.0 / 297.0, 0.01) << "A4 upright";
    // 7 x 8 is being learned: its cells are the fact map's yellow.
    const QColor yellow = *HeatMapModel::StatusColour(fluency::FactStatus::Learning);
    int yellowPixels = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            yellowPixels += std::abs(c.red() - yellow.red()) <= 3 && std::abs(c.green() - yellow.green()) <= 3 &&
                         std::abs(c.blue() - yellow.blue()) <= 3;
        }
    }
    EXPECT_GT(yellowPixels, 100);
}

// The report draws only the charts with a point, and for a period without
// a drill says so in the view's words instead.
TEST_F(ProgressWindowTest, ReportLeavesOutChartsWithoutAPoint) {
    ASSERT_FALSE(fixture::WriteJournal(File(), fixture::FixtureDrills()));
    const auto window = Open();
    struct Case {
        int yearsOn;
        QString pupil;
        qsizetype legendEntries;  // «Умножение, уровень 5» and the like, in either chart
        bool percent;
    };
    const Case cases[] = {
        {0, "Иванова Маша", 6, true},  // three operations, in both charts
        {0, "Петров Коля", 1, false},  // a minute without an answer: its rate alone
        {1, "Иванова Маша", 0, false},
    };
    for (const Case& c : cases) {
        window->SetClock([years = c.yearsOn] { return fixture::FixtureNow().addYears(years); });
        Pick(window->PupilBox(), c.pupil);
        Pick(window->PeriodBox(), "Последняя неделя");
        const QString pdf = folder_.filePath(QStringLiteral("Успехи.pdf"));
        ASSERT_FALSE(window->SavePdf(pdf));
        QProcess words;
        words.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(words.waitForFinished(30000));
        const QString said = QString::fromUtf8(words.readAllStandardOutput());
        const std::string what = c.pupil.toStdString() + " +" + std::to_string(c.yearsOn) + "\n" + said.toStdString();
        EXPECT_EQ(said.count(QStringLiteral("уровень")), c.legendEntries) << what;
        EXPECT_EQ(said.contains("Доля верных ответов"), c.percent) << what;
        EXPECT_EQ(said.contains("За этот период занятий пока нет."), c.legendEntries == 0) << what;
    }
}

TEST_F(ProgressWindowTest, JournalNotThereSaysSo) {
    const auto window = Open();
    EXPECT_TRUE(window->Message()->isVisible());
    EXPECT_EQ(window->Message()->text(),
              "В журнале пока нет ни одного занятия. Они появятся здесь, как только ученик позанимается в "
              "«Цифрокруте» на этом компьютере.");
    EXPECT_EQ(window->Table()->model()->rowCount(), 0);
    EXPECT_FALSE(window->PupilBox()->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>()->isEnabled());
}

TEST_F(ProgressWindowTest, UnreadableJournalsSayWhy) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        QString says;
    };
    const Case cases[] = {
        {"not a database", [](const QString& f) { WriteFile(f, QByteArray(4096, 'x')); },
         "файл повреждён или это не журнал"},
        {"a folder in its place", [](const QString& f) { ASSERT_TRUE(QDir().mkpath(f)); },
         "на его месте папка или особый файл"},
        {"a newer journal",
         [](const QString& f) {
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
                 db.setDatabaseName(f);
                 ASSERT_TRUE(db.open());
                 QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 7"));
                 db.close();
             }
             QSqlDatabase::removeDatabase(QStringLiteral("newer"));
         },
         "версия журнала 7"},
        {"an empty file", [](const QString& f) { WriteFile(f, {}); }, "В журнале пока нет ни одного занятия"},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("journal.sqlite"));
        c.make(file);
        ProgressWindow window(file);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.Message()->isVisible()) << c.what;
        EXPECT_TRUE(window.Message()->text().contains(c.says)) << c.what << ": " << window.Message()->text().toStdString();
        EXPECT_EQ(window.Table()->model()->rowCount(), 0) << c.what;
    }
}

TEST_F(ProgressWindowTest, JournalFaultsAreShownBesideTheDrills) {
    ASSERT_FALSE(fixture::WriteJournal(File(), fixture::FixtureDrills()));
    WriteFile(folder_.filePath(QStringLiteral("journal.damaged-20261201-101500.sqlite")), "x");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("imports"));
        db.setDatabaseName(File());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO imports VALUES (?, ?, ?, ?)")));
        for (const QVariant& v : {QVariant(QStringLiteral("/home/masha/Результаты.txt")),
                                  QVariant(QStringLiteral("2026-12-01T10:00:00.000Z")), QVariant(30), QVariant(2)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("imports"));
    const auto window = Open();
    const QString message = window->Message()->text();
    EXPECT_TRUE(message.startsWith("Неполадки журнала:")) << message.toStdString();
    EXPECT_TRUE(message.contains("journal.damaged-20261201-101500.sqlite")) << message.toStdString();
    EXPECT_TRUE(message.contains("Из файла «/home/masha/Результаты.txt» не перенесено строк, которые не удалось "
                                 "разобрать: 2."))
        << message.toStdString();
    Pick(window->PeriodBox(), "Всё время");
    EXPECT_EQ(window->Table()->model()->rowCount(), 6) << "the drills are shown all the same";
}

// The faults the drill noted while the journal could not keep a drill are
// shown, newest first with their dates, until a later drill shows the
// journal at work again.
TEST_F(ProgressWindowTest, NotedFaultsAreShownUntilTheJournalKeepsADrillAgain) {
    const std::vector<fixture::Drill> drills = fixture::FixtureDrills();
    ASSERT_FALSE(fixture::WriteJournal(File(), drills));
    qint64 lastKept = 0;
    for (const fixture::Drill& drill : drills) {
        if (!drill.imported) lastKept = std::max(lastKept, drill.started.toMSecsSinceEpoch());
    }
    const std::int32_t moscow = 3 * 3600;
    const QDateTime last = QDateTime::fromMSecsSinceEpoch(lastKept, Qt::UTC);
    journal::NoteFault(FaultNote().toStdString(),
                       {{last.addSecs(-60).toMSecsSinceEpoch(), moscow}, "Журнал занятий не открыт: давняя беда."});
    journal::NoteFault(FaultNote().toStdString(),
                       {{last.addSecs(3600).toMSecsSinceEpoch(), moscow},
                        "Журнал занятий \"/home/маша/.local/share/журнал.sqlite\" не открыт: нет доступа к файлу "
                        "или папке."});
    journal::NoteFault(FaultNote().toStdString(),
                       {{last.addSecs(7200).toMSecsSinceEpoch(), moscow},
                        "Занятие не записано в журнал: на диске не осталось места."});
    const auto window = Open();
    const QString message = window->Message()->text();
    const QString at = QStringLiteral("dd.MM.yyyy, HH:mm");
    const QStringList expected{
        QStringLiteral("Неполадки журнала:"),
        QStringLiteral("• ") + last.addSecs(7200 + moscow).toString(at) +
            QStringLiteral(" — Занятие не записано в журнал: на диске не осталось места."),
        QStringLiteral("• ") + last.addSecs(3600 + moscow).toString(at) +
            QStringLiteral(" — Журнал занятий \"/home/маша/.local/share/журнал.sqlite\" не открыт: нет доступа к "
                           "файлу или папке.")};
    EXPECT_EQ(message, expected.join(QLatin1Char('\n'))) << message.toStdString();
    EXPECT_TRUE(window->Message()->isVisible());
}

// With a class server named, the view says how many finished drills wait to
// go to it and since the end of which; without one, nothing is said.
TEST_F(ProgressWindowTest, SaysHowManyDrillsWaitForTheServer) {
    {
        journal::LocalStore store(File().toStdString());
        ASSERT_EQ(store.Open(), std::nullopt);
        const std::int32_t moscow = 3 * 3600;
        const std::int64_t first = 1'797'000'000'000;
        for (int n = 0; n < 4; ++n) {
            journal::StoredDrill drill;
            drill.id = "00000000-0000-4000-8000-00000000000" + std::to_string(n);
            drill.pupil = "Иванова Мария";
            drill.machine = "класс-3";
            drill.started = {first + n * 3'600'000, moscow};
            drill.choices = {1, "Сложение", 1, 1};
            std::vector<journal::JournalEvent> events{journal::DrillBegan{drill}};
            // The last is still running, as after a crash: it never goes.
            if (n < 3)
                events.push_back(journal::DrillFinished{{drill.started.utcMilliseconds + 60'000, moscow},
                                                        journal::Ending::TimeUp, 0, 0});
            std::optional<journal::RunningDrill> running;
            ASSERT_EQ(store.Write(events, running), std::nullopt);
        }
        ASSERT_EQ(store.MarkSent("00000000-0000-4000-8000-000000000000", {first + 7'200'000, moscow}), std::nullopt);
    }
    const QString since = QDateTime::fromMSecsSinceEpoch(1'797'000'000'000 + 3'600'000 + 60'000, Qt::OffsetFromUTC,
                                                         3 * 3600)
                              .toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
    const struct {
        const char* what;
        std::optional<journal::JournalPlace> server;
        QString said;
    } cases[] = {
        {"a class server named", journal::JournalPlace{journal::Source::ClassServer, QStringLiteral("no-such-service")},
         QStringLiteral("Ждут отправки на сервер класса занятий: 2, первое из них — с ") + since +
             QStringLiteral(". Они уйдут, когда сервер будет доступен.")},
        {"no class server", std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        ProgressWindow window(File(), c.server, FaultNote());
        EXPECT_EQ(window.Unsent()->text(), c.said) << c.what;
        EXPECT_EQ(window.Unsent()->isVisibleTo(&window), !c.said.isEmpty()) << c.what;
    }
}

TEST_F(ProgressWindowTest, EveryControlNamedAndReachedByTab) {
    ASSERT_FALSE(fixture::WriteJournal(File(), fixture::FixtureDrills()));
    const auto window = Open();
    window->activateWindow();
    window->PupilBox()->setFocus();
    QStringList reached;
    for (int i = 0; i < 12; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QString name = focus->accessibleName().isEmpty() ? focus->metaObject()->className() : focus->accessibleName();
        if (reached.contains(name)) break;
        reached << name;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(reached.mid(0, 8),
              (QStringList{"Ученик", "Период", "Сохранить таблицу в CSV", "Сохранить отчёт в PDF", "Напечатать отчёт",
                           "Итог за период", "Разделы", "Занятия"}));
}

// Qt's own dialogs speak the system's language where Qt has a translation
// for it, else Russian, as the view does: the C locale of a system with no
// locale set has none.
TEST(QtTranslation, PutsQtsOwnDialogsInRussian) {
    UseQtTranslation(QLocale::c());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Имя файла:"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Печать"));
}

}  // namespace
}  // namespace progress
