/*
 * Runs a whole SERP analysis against a loopback results engine and checks its loads, phases,
 * messages and grids. ScriptedResultsSource takes the browser's place: it records each load and
 * its time, then answers on the next event-loop turn with elements built from the engine's current
 * result list and total. PhaseLog collects the range signals as short strings, and runToEnd starts
 * a run and waits for finished. Each test first fills the engine through serveTenResults, because
 * the source reads the engine's addresses and total when it answers, not when it is built.
 */
#include "serp/resultspagesource.h"
#include "serp/serprun.h"
#include "support/resultspageserver.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace qm::serp;
using namespace Qt::StringLiterals;
using qm::testing::ResultsPageServer;

namespace {

// Stands in for the browser: answers every load with the elements the results page of the
// loopback engine holds, on the next turn of the event loop.
class ScriptedResultsSource : public ResultsPageSource
{
public:
    explicit ScriptedResultsSource(ResultsPageServer &engine) : m_engine(engine) {}

    // Records every requested address, answered or not, so tests can count loads even when the
    // engine stays silent.
    void load(const QString &address) override
    {
        loads.append(address);
        // The first load starts the clock and the comma expression records 0 for it; each later
        // load records the milliseconds since that first one, so the gap between entries i-1 and i
        // is the pace actually kept.
        loadTimes.append(clock.isValid() ? clock.elapsed() : (clock.start(), 0));
        // An engine that takes the request and never answers.
        if (silentLoads > 0) {
            // A silent load is still recorded but never emits loaded, so the run has to give up on
            // it through its own results-page timeout.
            --silentLoads;
            return;
        }
        // The single shot delivers loaded on a later event-loop turn, never inside load() itself,
        // and the source as context object drops the call if the source is destroyed first.
        QTimer::singleShot(0, this, [this] { emit loaded(elements()); });
    }
    void stop() override { ++stops; }
    LoadedPageSigns lastPageSigns() const override { return signs; }

    // Builds a page as one BODY element followed by two anchors per result and, if a total is set,
    // one anchor for the total. For ten results with total "4560" that is 1 + 20 + 1 = 22
    // elements.
    qm::web::DocumentElements elements() const
    {
        const QString object = qm::web::noElementValue;
        qm::web::DocumentElements elements{{QStringLiteral("BODY"), QString(), object}};
        // The first anchor is the plain result address; the second has "fl" in its second field
        // and points at the server's related target for that address.
        for (const QString &address : m_engine.addresses()) {
            elements.append({QStringLiteral("A"), QString(), QStringLiteral("http://") + address});
            elements.append(
                {QStringLiteral("A"), QStringLiteral("fl"),
                 m_engine.server().baseUrl() + ResultsPageServer::relatedTarget(address)});
        }
        // Only a null total leaves out the total link, which is how the "no total link" case is
        // served; an empty but non-null string would still add the anchor.
        if (!m_engine.total().isNull()) {
            elements.append(
                {QStringLiteral("A"), QString(),
                 m_engine.server().baseUrl() + ResultsPageServer::totalTarget(m_engine.total())});
        }
        return elements;
    }

    QStringList loads;
    QList<qint64> loadTimes; // ms since the first load
    QElapsedTimer clock;
    LoadedPageSigns signs; // what every page shows besides its elements
    // Counts down once per load; while above zero, each load goes unanswered.
    int silentLoads = 0;
    // Counts calls to stop(), which the timeout test expects to be exactly one.
    int stops = 0;

private:
    // Held by reference, so the engine has to outlive the source.
    ResultsPageServer &m_engine;
};

// The phases a Run reports, as "start 0", "search 0", "end 0" or "end 0 no results".
struct PhaseLog
{
    QStringList seen;

    // The connections use the run as their context, so they are cut when the run is destroyed;
    // until then the log object has to stay alive, because each lambda writes into its seen list.
    explicit PhaseLog(SerpRun &run)
    {
        QObject::connect(&run, &SerpRun::rangeStarted, &run,
                         [this](qsizetype i) { seen.append(QStringLiteral("start %1").arg(i)); });
        QObject::connect(&run, &SerpRun::searchPhaseEnded, &run,
                         [this](qsizetype i) { seen.append(QStringLiteral("search %1").arg(i)); });
        // The flag is appended as " no results" only when the range ended without analysis, giving
        // strings such as "end 0 no results".
        QObject::connect(&run, &SerpRun::rangeEnded, &run, [this](qsizetype i, bool none) {
            seen.append(QStringLiteral("end %1").arg(i) +
                        (none ? QStringLiteral(" no results") : QString()));
        });
    }
};

// value() yields an empty string for a row shorter than the column, so label rows and header rows
// never throw the list off by one.
QStringList texts(const GridRows &rows, int column)
{
    QStringList cells;
    for (const GridRow &row : rows)
        cells.append(row.cells.value(column));
    return cells;
}

} // namespace

// Needed so LoadedPageSigns can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(qm::serp::LoadedPageSigns)

class TestSerpRun : public QObject
{
    Q_OBJECT

    ResultsPageServer engine;
    // Result addresses in the order the engine lists them; tests compare ranks and labels against
    // these positions.
    QStringList results;

    // Serves ten pages and lists them in order as the engine's results, with the given total text.
    // A null total serves no total link, "0" a zero total and "lots" a total that is not a number.
    void serveTenResults(const QString &total = QStringLiteral("4560"))
    {
        results.clear();
        for (int n = 1; n <= 10; ++n) {
            const QString path = QStringLiteral("/r%1/shoe-%1.html").arg(n);
            // The third argument is per-page and staggered: n=1 gives 37, n=2 gives 74, n=3 gives
            // 111 % 90 = 21, so later pages can answer before earlier ones when several are
            // fetched at once.
            engine.routePage(path, ResultsPageServer::sampleResultPage(n), (n * 37) % 90);
            results.append(engine.resultAddress(path));
        }
        engine.setResults(results, total);
    }

    // Builds the settings for the query "red shoes" with the terms shoe and red in that order. The
    // terms' order fixes which rows of the Resume grid hold which term.
    SerpRunSettings settings(const QList<SerpRange> &ranges, int parallel = 4) const
    {
        SerpRunSettings s;
        s.input = RunInput{QStringLiteral("red shoes"),
                           {QStringLiteral("shoe"), QStringLiteral("red")},
                           ranges,
                           0,
                           false};
        // Points the run at the loopback engine, so every load address starts with the engine's
        // base address.
        s.baseOverride = engine.baseAddress();
        s.timeoutSeconds = 10;
        s.parallel = parallel;
        return s;
    }

    // The spy is made before start(), so a finished signal emitted during start() itself, as for
    // refused input, is still caught.
    static bool runToEnd(SerpRun &run, const SerpRunSettings &s)
    {
        QSignalSpy finished(&run, &SerpRun::finished);
        run.start(s);
        // False both on a 60-second timeout and when finished carries false as its first argument.
        return finished.wait(60000) && finished.constFirst().constFirst().toBool();
    }

    static QStringList messageTexts(const SerpRun &run)
    {
        QStringList shown;
        for (const SerpMessage &m : run.messagesShown())
            shown.append(m.text);
        return shown;
    }

private slots:
    // A fixed English (United States) locale keeps the number texts the run writes into grids the
    // same on every machine. DocumentElements is registered with the meta-type system for the
    // loaded signal's argument.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qRegisterMetaType<qm::web::DocumentElements>();
    }

    // Each row gives the signs a check page leaves (address, status, title, page text) and the
    // text the resulting message has to start with. The rows cover a consent address, a challenge
    // in the text, a 429 with a traffic notice and a 429 with no title or text at all.
    void checkPageStopsTheRun_data()
    {
        QTest::addColumn<LoadedPageSigns>("signs");
        QTest::addColumn<QString>("opening");
        const QString at = QStringLiteral("https://engine.test/search?q=red");
        QTest::newRow("consent")
            << LoadedPageSigns{QStringLiteral("https://consent.engine.test/ml?continue=x"), 200,
                               QStringLiteral("Before you continue"),
                               QStringLiteral("We use cookies. Accept all")}
            << QStringLiteral("The search engine showed a consent page");
        QTest::newRow("captcha") << LoadedPageSigns{at, 200, QStringLiteral("Check"),
                                                    QStringLiteral("Please solve this CAPTCHA")}
                                 << QStringLiteral("The search engine asked to prove");
        QTest::newRow("unusual traffic 429")
            << LoadedPageSigns{at, 429, QStringLiteral("Sorry..."),
                               QStringLiteral("Our systems have detected unusual traffic")}
            << QStringLiteral("The search engine reported unusual traffic");
        QTest::newRow("bare 429") << LoadedPageSigns{at, 429, QString(), QString()}
                                  << QStringLiteral("The search engine answered \"Too Many");
    }

    // The Run stops at the check with its message, no range goes on and nothing is collected,
    // even though the page's elements carry results.
    void checkPageStopsTheRun()
    {
        QFETCH(LoadedPageSigns, signs);
        QFETCH(QString, opening);
        serveTenResults();
        ScriptedResultsSource source(engine);
        source.signs = signs;
        SerpRun run(&source);
        PhaseLog phases(run);
        QVERIFY(runToEnd(run, settings({{0, 1}, {1, 3}})));
        // Only the first results page is loaded: the check stops the run before the second load of
        // the range.
        QCOMPARE(source.loads.size(), 1);
        QVERIFY(run.stoppedByCheckPage());
        QVERIFY(!run.collected());
        const QStringList shown = messageTexts(run);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.constFirst().startsWith(opening), qPrintable(shown.constFirst()));
        QVERIFY(shown.constFirst().contains(u"Open this page in the main window's browser"));
        QVERIFY(shown.constFirst().endsWith(signs.address));
        // The second range is never started, and the first ends as one without results.
        QCOMPARE(phases.seen, (QStringList{u"start 0"_s, u"end 0 no results"_s}));
        // The Resume grid keeps a single row, so no range figures were added.
        QCOMPARE(run.grid(SerpGrid::Resume).size(), 1);
        QCOMPARE(run.messagesShown().constFirst().kind, qm::text::MessageKind::Critical);
    }

    // Results pages that look like results are not taken for checks.
    void ordinaryPageIsNoCheck()
    {
        // A 200 answer from the engine's own search address is no check page, even though the
        // query and the title contain "consent".
        QCOMPARE(recogniseCheckPage({QStringLiteral("https://engine.test/search?q=consent"), 200,
                                     QStringLiteral("consent forms - Search"),
                                     QStringLiteral("Patient consent forms explained")}),
                 CheckPageKind::None);
        // Default signs, with no address, status or text, are no check page either.
        QCOMPARE(recogniseCheckPage({}), CheckPageKind::None);
    }

    // Every request for a results page waits for the pace since the one before.
    void paceBetweenResultsPages()
    {
        // The ranges {0, 2} and {2, 3} make five loads in all, so four gaps are measured,
        // including the one between the two ranges.
        serveTenResults();
        ScriptedResultsSource source(engine);
        SerpRun run(&source);
        QList<SerpProgress> pacing;
        connect(&run, &SerpRun::progressed, this, [&pacing](const SerpProgress &progress) {
            if (progress.phase == SerpPhase::Pacing)
                pacing.append(progress);
        });
        SerpRunSettings s = settings({{0, 2}, {2, 3}});
        s.resultsPagePaceMs = 300;
        QVERIFY(runToEnd(run, s));
        QCOMPARE(source.loads.size(), 5);
        // Each gap between consecutive loads has to be at least the 300 ms pace; the failure
        // message prints the later load's time.
        for (qsizetype i = 1; i < source.loadTimes.size(); ++i)
            QVERIFY2(source.loadTimes.at(i) - source.loadTimes.at(i - 1) >= 300,
                     qPrintable(QString::number(source.loadTimes.at(i))));
        // Each wait says how long is left of the pace.
        QVERIFY(!pacing.isEmpty());
        for (const SerpProgress &wait : std::as_const(pacing)) {
            QCOMPARE(wait.paceMs, 300);
            // The wait left is never zero and never more than the full pace.
            QVERIFY(wait.waitMs > 0 && wait.waitMs <= 300);
        }
        QVERIFY(run.collected());
    }

    // Runs ranges {0, 1} and {1, 3} over the same ten results and checks the load addresses, the
    // total read from the total link, the Resume rows per range and the continuous ranks in the
    // ResultSet grid.
    void twoRangeRun()
    {
        serveTenResults();
        ScriptedResultsSource source(engine);
        SerpRun run(&source);
        QSignalSpy invalid(&run, &SerpRun::invalidUrlsFound);
        QVERIFY(runToEnd(run, settings({{0, 1}, {1, 3}})));

        QCOMPARE(messageTexts(run), QStringList{QStringLiteral("The data have been colected.")});
        QCOMPARE(run.resultsTotal(), 4560);
        const QString base =
            engine.baseAddress() + QStringLiteral("search?q=red%20shoes&hl=en&lr=&start=");
        // The first range loads start=0 twice; the second loads start=10 with num=20 three times,
        // and all five addresses are built from the same query and engine base.
        QCOMPARE(source.loads,
                 (QStringList{base + QStringLiteral("0&sa=N"), base + QStringLiteral("0&sa=N"),
                              base + QStringLiteral("10&sa=N&num=20"),
                              base + QStringLiteral("10&sa=N&num=20"),
                              base + QStringLiteral("10&sa=N&num=20")}));
        // The second range reads the page twice: its repeats are dropped as invalid.
        QCOMPARE(invalid.count(), 1);

        const GridRows &resume = run.grid(SerpGrid::Resume);
        QCOMPARE(
            texts(resume, 0),
            (QStringList{QString(), QStringLiteral("SERP Range: 0 To 1"), QStringLiteral("shoe"),
                         QStringLiteral("red"), QString(), QStringLiteral("SERP Range: 1 To 3"),
                         QStringLiteral("shoe"), QStringLiteral("red"), QString()}));
        // The empty row at index 4 that parts the two ranges carries the divider mark, not just
        // empty cells.
        QCOMPARE(resume.at(4).mark, RowMark::ResumeDivider);
        for (const GridRow &row : resume)
            QCOMPARE(row.cells.size(), kResumeColumns);
        // Both ranges saw the same ten pages: the same figures.
        QCOMPARE(resume.at(2).cells, resume.at(6).cells);
        // "shoe" in each title ("Red shoe N: shoes", 4 words, twice): 20 of 40 words.
        QCOMPARE(resume.at(2).cells.mid(1, 2),
                 (QStringList{QStringLiteral("20"), QStringLiteral("50")}));
        // Page names hold "shoe" in all ten addresses, and "shoe" is all the address text holds.
        QCOMPARE(resume.at(2).cells.mid(15, 2),
                 (QStringList{QStringLiteral("10"), QStringLiteral("100")}));

        // The checks below go by column: column 0 holds the rank and column 1 the term or label.
        const GridRows &resultSet = run.grid(SerpGrid::ResultSet);
        for (const GridRow &row : resultSet)
            QCOMPARE(row.cells.size(), kResultSetColumns);
        QStringList ranks;
        for (const GridRow &row : resultSet) {
            if (row.cells.at(1) == u"shoe")
                ranks.append(row.cells.at(0));
        }
        QStringList expectedRanks;
        // The second range starts at start=10, so its ten pages are ranked 11 to 20 after the
        // first range's 1 to 10.
        for (int rank = 1; rank <= 20; ++rank)
            expectedRanks.append(QString::number(rank));
        QCOMPARE(ranks, expectedRanks);
        const QStringList labels = texts(resultSet, 1);
        const qsizetype second = labels.indexOf(QStringLiteral("SERP Range: 1 To 3"));
        QVERIFY(second > 0);
        // The blocks of the two ranges are parted by an empty row, then the range's markers.
        QCOMPARE(labels.mid(second - 2, 5),
                 (QStringList{QString(), QString(), QStringLiteral("SERP Range: 1 To 3"), QString(),
                              QStringLiteral("Details: ")}));
        // Counting from the first range label at row 2, the first result's address sits five rows
        // further down and has to be the first address the engine listed.
        QCOMPARE(labels.at(2 + 5), results.at(0));
    }

    // Fetches the same ten staggered pages one at a time and eight at a time; all three grids have
    // to come out equal, so the run orders rows by rank and not by arrival.
    void parallelFetchingGivesTheSameGrids()
    {
        serveTenResults();
        // grids[i][g]: i picks the parallel setting, g the grid (ResultSet, Words, Resume).
        GridRows grids[2][3];
        const int parallel[2] = {1, 8};
        for (int i = 0; i < 2; ++i) {
            ScriptedResultsSource source(engine);
            SerpRun run(&source);
            QVERIFY(runToEnd(run, settings({{0, 1}, {2, 4}}, parallel[i])));
            grids[i][0] = run.grid(SerpGrid::ResultSet);
            grids[i][1] = run.grid(SerpGrid::Words);
            grids[i][2] = run.grid(SerpGrid::Resume);
        }
        // The size check guards against both runs producing the same empty grids.
        QVERIFY(grids[0][0].size() > 40);
        for (int g = 0; g < 3; ++g)
            QCOMPARE(grids[1][g], grids[0][g]);
    }

    void cancelEndsOnlyTheFirstRangesAnalysis_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one page at a time") << 1;
        QTest::newRow("four at a time") << 4;
    }
    // Two identical ranges {0, 1}; Cancel comes when the first range reports page 3 of 10 as
    // started.
    void cancelEndsOnlyTheFirstRangesAnalysis()
    {
        // The address shown as in progress when Cancel comes is still finished, however
        // many pages are fetched at a time.
        QFETCH(int, parallel);
        serveTenResults();
        ScriptedResultsSource source(engine);
        SerpRun run(&source);
        // Progress is compared whole, so the phase, the page number, the page count and the
        // address all have to match.
        const SerpProgress third(SerpPhase::PageStarted, 3, 10, results.at(2));
        bool cancelled = false;
        connect(&run, &SerpRun::progressed, this, [&](const SerpProgress &progress) {
            // The second range reports an equal progress for its own third page, and without the
            // flag Cancel would be sent a second time.
            if (progress == third && !cancelled) {
                cancelled = true;
                run.cancel();
            }
        });
        QVERIFY(runToEnd(run, settings({{0, 1}, {0, 1}}, parallel)));
        QVERIFY(cancelled);
        QStringList ranks;
        for (const GridRow &row : run.grid(SerpGrid::ResultSet)) {
            if (row.cells.at(1) == u"red")
                ranks.append(row.cells.at(0));
        }
        // The first range keeps ranks 1 to 3, the page in progress included, and then stops; the
        // second range is not cancelled and ranks all ten from 1.
        QCOMPARE(ranks, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                     QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                     QStringLiteral("10")}));
        const QStringList resumeTerms = texts(run.grid(SerpGrid::Resume), 0);
        // Both ranges still get their Resume rows, and the run ends with the collected message, so
        // Cancel stops one range's analysis and not the run.
        QCOMPARE(resumeTerms.count(QStringLiteral("red")), 2);
        QCOMPARE(messageTexts(run), QStringList{QStringLiteral("The data have been colected.")});
    }

    // Each row gives the total text, the ranges, the messages expected in order and how many
    // ranges reach the Resume grid.
    void searchStops_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QList<SerpRange>>("ranges");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("resumeRanges");
        const QString collected = QStringLiteral("The data have been colected.");
        // A zero total and a missing total link both end the only range with the no-results
        // message.
        QTest::newRow("zero results") << QStringLiteral("0") << QList<SerpRange>{{0, 1}}
                                      << QStringList{messages::kNoResults} << 0;
        QTest::newRow("no total link")
            << QString() << QList<SerpRange>{{0, 1}} << QStringList{messages::kNoResults} << 0;
        // A total of 15 is too few for the range {0, 2}; the message names the range's upper end.
        QTest::newRow("too few results") << QStringLiteral("15") << QList<SerpRange>{{0, 2}}
                                         << QStringList{tooFewResultsMessage(2)} << 0;
        // The too-few range is left, and the next range {0, 1} is still analysed, so one range
        // reaches the Resume grid.
        QTest::newRow("too few stops only its range")
            << QStringLiteral("15") << QList<SerpRange>{{0, 2}, {0, 1}}
            << QStringList{tooFewResultsMessage(2), collected} << 1;
        // A total that does not read as a number gives the search-failure message and ends that
        // range without figures, but the run still closes with the collected message.
        QTest::newRow("a total that is not a number")
            << QStringLiteral("lots") << QList<SerpRange>{{0, 1}}
            << QStringList{searchFailureMessage(0, QStringLiteral("Quillomat"),
                                                QStringLiteral("Type mismatch")),
                           collected}
            << 0;
        // A range starting at 3 never reads the total, so even a total of "0" does not stop it.
        QTest::newRow("a range after the first page never reads the total")
            << QStringLiteral("0") << QList<SerpRange>{{3, 4}} << QStringList{collected} << 1;
    }
    // Counts the range labels and the "shoe" rows in column 0 of the Resume grid; each analysed
    // range adds one of each.
    void searchStops()
    {
        QFETCH(QString, total);
        QFETCH(QList<SerpRange>, ranges);
        QFETCH(QStringList, messages);
        QFETCH(int, resumeRanges);
        serveTenResults(total);
        ScriptedResultsSource source(engine);
        SerpRun run(&source);
        QVERIFY(runToEnd(run, settings(ranges)));
        QCOMPARE(messageTexts(run), messages);
        const QStringList resume = texts(run.grid(SerpGrid::Resume), 0);
        QCOMPARE(resume.filter(QStringLiteral("SERP Range: ")).size(), resumeRanges);
        QCOMPARE(resume.count(QStringLiteral("shoe")), resumeRanges);
        // When no range was analysed, no total is kept either.
        if (resumeRanges == 0)
            QCOMPARE(run.resultsTotal(), 0);
    }

    void timedOutPageHasNoBlock()
    {
        serveTenResults();
        // Page 4's 2500 ms is longer than the 1-second page timeout set below, so that one page
        // has to time out while the others answer.
        engine.routePage(QStringLiteral("/r4/shoe-4.html"), ResultsPageServer::sampleResultPage(4),
                         2500);
        ScriptedResultsSource source(engine);
        SerpRun run(&source);
        // Three pages at a time, so the slow page is fetched alongside others and does not hold
        // the run back.
        SerpRunSettings s = settings({{0, 1}}, 3);
        s.timeoutSeconds = 1;
        QVERIFY(runToEnd(run, s));
        const GridRows &resultSet = run.grid(SerpGrid::ResultSet);
        QStringList ranks;
        for (const GridRow &row : resultSet) {
            if (row.cells.at(1) == u"shoe")
                ranks.append(row.cells.at(0));
        }
        // Rank 4 is missing and the ranks after it keep their own numbers, so a timed-out page
        // leaves a gap rather than shifting the ranks.
        QCOMPARE(ranks,
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                              QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")}));
        QVERIFY(!texts(resultSet, 1).contains(results.at(3)));
    }

    // Each row gives the ranges, how many loads go unanswered from the start, the phases and
    // messages expected, and how many ranges reach the Resume grid.
    void resultsPageTimeOutEndsTheRange_data()
    {
        QTest::addColumn<QList<SerpRange>>("ranges");
        QTest::addColumn<int>("silentLoads");
        QTest::addColumn<QStringList>("phases");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("resumeRanges");
        const QString collected = QStringLiteral("The data have been colected.");
        // The very first load is silent, so the range ends before any total is read.
        QTest::newRow("first page of a range from the start")
            << QList<SerpRange>{{0, 1}} << 1 << QStringList{u"start 0"_s, u"end 0 no results"_s}
            << QStringList{messages::kNoResults} << 0;
        QTest::newRow("a range that never reads the total")
            << QList<SerpRange>{{3, 4}} << 1 << QStringList{u"start 0"_s, u"end 0 no results"_s}
            << QStringList{messages::kNoResults} << 0;
        // With no silent load asked for, the first load is answered and the second one is silent.
        QTest::newRow("second load of a range")
            << QList<SerpRange>{{0, 1}} << 0 << QStringList{u"start 0"_s, u"end 0 no results"_s}
            << QStringList{messages::kNoResults} << 0;
        // Only the first range's load is silent; the second range's loads are answered and it is
        // analysed in full.
        QTest::newRow("the next range goes on")
            << QList<SerpRange>{{0, 1}, {1, 2}} << 1
            << QStringList{u"start 0"_s, u"end 0 no results"_s, u"start 1"_s, u"search 1"_s,
                           u"end 1"_s}
            << QStringList{messages::kNoResults, collected} << 1;
    }

    // The results-page timeout is set to 300 ms, so each silent load ends its range after about
    // that long.
    void resultsPageTimeOutEndsTheRange()
    {
        QFETCH(QList<SerpRange>, ranges);
        QFETCH(int, silentLoads);
        QFETCH(QStringList, phases);
        QFETCH(QStringList, messages);
        QFETCH(int, resumeRanges);
        serveTenResults();
        ScriptedResultsSource source(engine);
        // No silent load asked for: the engine answers the first load and then goes quiet.
        source.silentLoads = silentLoads;
        // The connection is made before the run exists and is direct, so this lambda runs inside
        // the first loaded emission, before the run's own slot can ask for the next load, and that
        // next load is the silent one.
        if (silentLoads == 0)
            connect(
                &source, &ResultsPageSource::loaded, this, [&source] { source.silentLoads = 1; },
                Qt::DirectConnection);
        SerpRun run(&source);
        PhaseLog log(run);
        SerpRunSettings s = settings(ranges);
        s.resultsPageTimeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runToEnd(run, s));
        QVERIFY(clock.elapsed() >= 280); // a coarse timer may fire a little early
        // The run stops the source once for the one silent load.
        QCOMPARE(source.stops, 1);
        QCOMPARE(log.seen, phases);
        QCOMPARE(messageTexts(run), messages);
        const QStringList resume = texts(run.grid(SerpGrid::Resume), 0);
        QCOMPARE(resume.filter(QStringLiteral("SERP Range: ")).size(), resumeRanges);
        if (resumeRanges == 0) {
            QCOMPARE(run.resultsTotal(), 0);
            QVERIFY(!run.collected());
        }
    }

    void phasesOfEveryRange()
    {
        // A total of 15 is too few for {0, 2} but enough for {0, 1}, so the first range is left
        // and the second goes on.
        serveTenResults(QStringLiteral("15"));
        ScriptedResultsSource source(engine);
        SerpRun run(&source);
        PhaseLog log(run);
        // The phases the analysis window's status line shows.
        QList<SerpPhase> shown;
        connect(&run, &SerpRun::progressed, this, [&shown](const SerpProgress &progress) {
            if (progress.phase == SerpPhase::Initializing ||
                progress.phase == SerpPhase::RangeLeft || progress.phase == SerpPhase::Ready)
                shown.append(progress.phase);
        });
        QVERIFY(runToEnd(run, settings({{0, 2}, {0, 1}})));
        // The range that is left never reaches its search phase; only the second one does.
        QCOMPARE(log.seen, (QStringList{u"start 0"_s, u"end 0 no results"_s, u"start 1"_s,
                                        u"search 1"_s, u"end 1"_s}));
        QVERIFY(run.collected());
        // After the too-few message the status line no longer says the range is starting.
        QCOMPARE(shown, (QList<SerpPhase>{SerpPhase::Initializing, SerpPhase::RangeLeft,
                                          SerpPhase::Initializing, SerpPhase::Ready}));
    }

    // With messages held, the run pauses at each shown message until answerMessage() is called,
    // and only then ends the range, starts the next or finishes.
    void heldMessagesWaitForTheirAnswer()
    {
        // A zero total gives the no-results message on each range's first page.
        serveTenResults(QStringLiteral("0"));
        ScriptedResultsSource source(engine);
        SerpRun run(&source);
        run.setHoldOnMessages(true);
        PhaseLog log(run);
        QSignalSpy shown(&run, &SerpRun::message);
        QSignalSpy finished(&run, &SerpRun::finished);
        run.start(settings({{0, 1}, {0, 1}}));
        // The first message comes after the first load.
        QVERIFY(shown.wait(5000));
        QVERIFY(run.waitingForAnswer());
        // Unanswered, the Run neither ends the range nor starts the next.
        QTest::qWait(200);
        QCOMPARE(source.loads.size(), 1);
        QCOMPARE(log.seen, QStringList{u"start 0"_s});
        // answerMessage() moves the run on at once: the checks that follow run without waiting and
        // already see range 0 ended and range 1 started.
        run.answerMessage();
        QVERIFY(!run.waitingForAnswer());
        QCOMPARE(log.seen, (QStringList{u"start 0"_s, u"end 0 no results"_s, u"start 1"_s}));
        QVERIFY(shown.wait(5000));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(source.loads.size(), 2);
        QVERIFY(finished.isEmpty());
        // Answering the last message emits finished within this call.
        run.answerMessage();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!run.isRunning());

        // The closing message holds the end of a Run too.
        serveTenResults();
        // The same run object is started again, now with ten results, so its last message is the
        // collected one.
        run.start(settings({{0, 1}}));
        QVERIFY(QTest::qWaitFor([&] { return run.waitingForAnswer(); }, 20000));
        QCOMPARE(run.messagesShown().last().text, QStringLiteral("The data have been colected."));
        QTest::qWait(100);
        // Not answered, the closing message keeps finished from being emitted and the run counts
        // as still running.
        QCOMPARE(finished.size(), 1);
        QVERIFY(run.isRunning());
        run.answerMessage();
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 2; }, 5000));
    }

    // The range {3, 14} is refused before any load: finished carries false, the message is the
    // range-too-wide one and the source is never asked for a page.
    void refusedInputLoadsNothing()
    {
        ScriptedResultsSource source(engine);
        SerpRun run(&source);
        SerpRunSettings s = settings({{3, 14}});
        QSignalSpy finished(&run, &SerpRun::finished);
        run.start(s);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.constFirst().constFirst().toBool(), false);
        QCOMPARE(messageTexts(run), QStringList{messages::kRangeTooWide});
        QVERIFY(source.loads.isEmpty());
    }
};

// Runs the tests on a core application without a GUI; its event loop still drives the timers, the
// queued loaded signals and the spies' waits.
QTEST_GUILESS_MAIN(TestSerpRun)
#include "test_serprun.moc"
