/*
 * Tests the search side of a SERP run. It covers engine query addresses and their base override,
 * reading the results total and result links from document elements, cleaning collected addresses,
 * checking run input and the range and term boxes, proposed file names, message texts, the
 * localized results caption, and grid headers. link and block build the elements the readers walk.
 * Slots that change process state, such as the base-address variable or the default locale, put it
 * back so later slots see the defaults.
 */
#include "serp/queryaddress.h"
#include "serp/resultspage.h"
#include "serp/runinput.h"
#include "serp/searchengines.h"
#include "serp/serpgrids.h"
#include "serp/serpmessages.h"

#include <QLocale>
#include <QTest>

using namespace qm::serp;
using qm::web::DocumentElement;
using qm::web::DocumentElements;

namespace {

// Builds an anchor with a class name and a target, the two fields the result readers filter on.
DocumentElement link(const QString &className, const QString &target)
{
    return {QStringLiteral("A"), className, target};
}

// Builds a non-anchor element with no value, used to show that the readers pass over elements that
// are not links.
DocumentElement block()
{
    return {QStringLiteral("DIV"), QString(), qm::web::noElementValue};
}

} // namespace

class TestSerpQueries : public QObject
{
    Q_OBJECT

private slots:
    // start is from × 10, so 2 gives 20. num is the page count × 10 and appears only for more than
    // one page: 2 to 5 gives 30, and 0 to 10 gives 100. Blanks, ampersands and hashes are
    // percent-encoded, and "ñ" becomes its UTF-8 bytes. The hl value comes from each engine's
    // languageCode.
    void queryAddress_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one page has no num, blank encoded")
            << 0 << QStringLiteral("red shoes") << 0 << 1
            << QStringLiteral("http://www.google.com/search?q=red%20shoes&hl=en&lr=&start=0&sa=N");
        QTest::newRow("spanish site, three pages")
            << 2 << QStringLiteral("red shoes") << 2 << 5
            << QStringLiteral(
                   "http://www.google.es/search?q=red%20shoes&hl=es&lr=&start=20&sa=N&num=30");
        QTest::newRow("ten pages ask for a hundred")
            << 1 << QStringLiteral("seo") << 0 << 10
            << QStringLiteral(
                   "http://www.google.co.uk/search?q=seo&hl=en&lr=&start=0&sa=N&num=100");
        QTest::newRow("ampersand and hash cannot break the query")
            << 3 << QStringLiteral("a&b #c") << 1 << 2
            << QStringLiteral(
                   "http://www.google.com.mx/search?q=a%26b%20%23c&hl=es&lr=&start=10&sa=N");
        QTest::newRow("argentinian site")
            << 4 << QStringLiteral("diseño") << 0 << 1
            << QStringLiteral(
                   "http://www.google.com.ar/search?q=dise%C3%B1o&hl=es&lr=&start=0&sa=N");
    }
    void queryAddress()
    {
        QFETCH(int, engine);
        QFETCH(QString, phrase);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        // Clears the override variable so the base is the engine's own host and not a value left
        // by another slot.
        qunsetenv(qPrintable(kSerpBaseVariable));
        const SearchEngine &site = searchEngines().at(engine);
        QCOMPARE(
            qm::serp::queryAddress(engineBaseAddress(engine), phrase, site.languageCode, from, to),
            expected);
    }

    void engineCaptionsNameTheirHosts()
    {
        const QStringList captions{QStringLiteral("Google.com"), QStringLiteral("Google.co.uk"),
                                   QStringLiteral("Google.es"), QStringLiteral("Google.com.mx"),
                                   QStringLiteral("Google.com.ar")};
        QCOMPARE(searchEngines().size(), captions.size());
        for (qsizetype i = 0; i < captions.size(); ++i) {
            QCOMPARE(searchEngines().at(i).caption, captions.at(i));
            QCOMPARE(QStringLiteral("www.") + captions.at(i).toLower(), searchEngines().at(i).host);
        }
    }

    void baseOverride()
    {
        // A set variable replaces the engine's base and gains a trailing slash. An explicit second
        // argument beats the variable, and clearing the variable brings back the engine's own
        // host.
        qputenv(qPrintable(kSerpBaseVariable), "http://127.0.0.1:9/engine");
        QCOMPARE(engineBaseAddress(2), QStringLiteral("http://127.0.0.1:9/engine/"));
        QCOMPARE(engineBaseAddress(2, QStringLiteral("http://127.0.0.1:7/")),
                 QStringLiteral("http://127.0.0.1:7/"));
        qunsetenv(qPrintable(kSerpBaseVariable));
        QCOMPARE(engineBaseAddress(2), QStringLiteral("http://www.google.es/"));
    }

    // The number comes from the first link whose target holds "swrnum=" in lower case, read after
    // the last equals sign. With no such link the total is 0 and still readable. A value past 32
    // bits is kept whole, and text that is not a number empties the optional.
    void resultsTotal_data()
    {
        QTest::addColumn<DocumentElements>("elements");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("total");
        QTest::newRow("after the last equals sign")
            << DocumentElements{block(), link(QString(), QStringLiteral("/x?a=1&swrnum=4560"))}
            << true << qint64(4560);
        QTest::newRow("first qualifying element wins")
            << DocumentElements{link(QString(), QStringLiteral("/swrnum=12")),
                                link(QString(), QStringLiteral("/swrnum=99"))}
            << true << qint64(12);
        QTest::newRow("no such link gives zero")
            << DocumentElements{block(), link(QStringLiteral("fl"), QStringLiteral("/x"))} << true
            << qint64(0);
        QTest::newRow("letter case counts")
            << DocumentElements{link(QString(), QStringLiteral("/SWRNUM=5"))} << true << qint64(0);
        QTest::newRow("beyond 32767")
            << DocumentElements{link(QString(), QStringLiteral("/?swrnum=9000000000"))} << true
            << qint64(9000000000);
        QTest::newRow("not a number is a failure")
            << DocumentElements{link(QString(), QStringLiteral("/?swrnum=many"))} << false
            << qint64(0);
    }
    void resultsTotal()
    {
        QFETCH(DocumentElements, elements);
        QFETCH(bool, readable);
        QFETCH(qint64, total);
        const auto read = readResultsTotal(elements);
        QCOMPARE(read.has_value(), readable);
        // The value is compared only when present, since dereferencing an empty optional is
        // invalid.
        if (readable)
            QCOMPARE(*read, total);
    }

    void collection()
    {
        // Only the first and last links are collected. The others have class "fl x" or no class,
        // use "cache:" or "RELATED:", and are all skipped. The text after "related:" is kept
        // whole, including "&hl=en", and the target need not start with "/search".
        const DocumentElements elements{
            link(QStringLiteral("fl"),
                 QStringLiteral("/search?q=related:www.example.com/a/&hl=en")),
            link(QStringLiteral("fl x"), QStringLiteral("/search?q=related:www.other.com/")),
            link(QStringLiteral("fl"), QStringLiteral("/search?q=cache:www.cache.com/")),
            link(QString(), QStringLiteral("/search?q=related:www.plain.com/")),
            link(QStringLiteral("fl"), QStringLiteral("/search?q=RELATED:www.upper.com/")),
            link(QStringLiteral("fl"), QStringLiteral("/q=related:127.0.0.1:8080/page.html")),
        };
        QCOMPARE(collectResultUrls(elements),
                 (QStringList{QStringLiteral("www.example.com/a/&hl=en"),
                              QStringLiteral("127.0.0.1:8080/page.html")}));
    }

    void cleaning_data()
    {
        QTest::addColumn<QStringList>("collected");
        QTest::addColumn<QStringList>("retained");
        // Repeats that differ only in letter case keep their first spelling, and several empty
        // slots leave a single empty entry.
        QTest::newRow("repeats without case and empty slots")
            << QStringList{QStringLiteral("www.A.com/"), QStringLiteral("www.a.com/"), QString(),
                           QString()}
            << QStringList{QStringLiteral("www.A.com/"), QString()};
        QTest::newRow("scheme-less addresses with ports are accepted")
            << QStringList{QStringLiteral("localhost:8080/a"), QStringLiteral("127.0.0.1:9/b")}
            << QStringList{QStringLiteral("localhost:8080/a"), QStringLiteral("127.0.0.1:9/b")};
        // The javascript and file addresses are dropped while the https address is kept.
        QTest::newRow("schemes other than http are rejected")
            << QStringList{QStringLiteral("javascript:alert(1)"), QStringLiteral("https://x.com/"),
                           QStringLiteral("file:///etc/passwd")}
            << QStringList{QStringLiteral("https://x.com/")};
    }
    void cleaning()
    {
        QFETCH(QStringList, collected);
        QFETCH(QStringList, retained);
        QCOMPARE(cleanResultUrls(collected), retained);
    }

    void validateRun_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QList<SerpRange>>("ranges");
        QTest::addColumn<QString>("message");
        const QStringList terms{QStringLiteral("seo")};
        const QList<SerpRange> ranges{{0, 1}};
        // The rows follow the order the checks run in: phrase, then ranges, then terms, then
        // reversed bounds, then a range over 10 pages, then a blank term. An input with several
        // faults reports only the first.
        QTest::newRow("empty phrase first") << QStringLiteral("  ") << QStringList()
                                            << QList<SerpRange>() << messages::kMissingPhrase;
        QTest::newRow("no range") << QStringLiteral("p") << QStringList() << QList<SerpRange>()
                                  << QStringLiteral("Enter a range of pages for evaluation.");
        QTest::newRow("no term") << QStringLiteral("p") << QStringList() << ranges
                                 << QStringLiteral("Enter at least a word for evaluation");
        QTest::newRow("reversed range")
            << QStringLiteral("p") << terms << QList<SerpRange>{{0, 1}, {4, 2}}
            << QStringLiteral("Invalid range values.");
        // The range 3 to 14 spans 11 pages, one more than the limit.
        QTest::newRow("eleven pages")
            << QStringLiteral("p") << terms << QList<SerpRange>{{3, 14}}
            << QStringLiteral("Search parameters can not be higher than\r\n10 pages per range");
        QTest::newRow("blank term")
            << QStringLiteral("p") << QStringList{QStringLiteral("a"), QStringLiteral("   ")}
            << ranges << QStringLiteral("No empty line is valid in the Add Word/Phrase field.");
        QTest::newRow("valid") << QStringLiteral("p") << terms << QList<SerpRange>{{0, 10}}
                               << QString();
        // Only the blank itself makes a phrase or a term empty; a tab is a character to count.
        QTest::newRow("tab phrase is not blank")
            << QStringLiteral(" \t ") << terms << ranges << QString();
        QTest::newRow("tab term is not blank")
            << QStringLiteral("p") << QStringList{QStringLiteral("\t")} << ranges << QString();
    }
    void validateRun()
    {
        QFETCH(QString, phrase);
        QFETCH(QStringList, terms);
        QFETCH(QList<SerpRange>, ranges);
        QFETCH(QString, message);
        const auto result = qm::serp::validateRun(RunInput{phrase, terms, ranges, 0, false});
        // ok() must agree with an empty message, and errorText() is empty for an accepted run.
        QCOMPARE(result.ok(), message.isEmpty());
        QCOMPARE(result.errorText(), message);
    }

    void addRangeAndItem()
    {
        // A range whose From equals its To is refused with a typing error.
        QCOMPARE(addRange(QStringLiteral("5"), QStringLiteral("5")).error,
                 QStringLiteral("Error on typing the page range."));
        QCOMPARE(addRange(QStringLiteral("3"), QStringLiteral("14")).range, (SerpRange{3, 14}));
        // An empty From reads as 0, and a To of "2x" reads as 2.
        QCOMPARE(addRange(QString(), QStringLiteral("2x")).range, (SerpRange{0, 2}));
        // A number too long for the boxes, as a command line can give it: still a range whose
        // To is above its From, refused as too wide when the Run starts.
        const AddRangeOutcome huge = addRange(QStringLiteral("0"), QStringLiteral("99999999999"));
        QVERIFY(huge.range.has_value());
        QVERIFY(huge.range->to > huge.range->from);
        const auto tooWide = qm::serp::validateRun(
            RunInput{QStringLiteral("p"), {QStringLiteral("seo")}, {*huge.range}, 0, false});
        QCOMPARE(tooWide.kind(), qm::serp::RunRefusal::RangeTooWide);
        QCOMPARE(tooWide.errorText(), messages::kRangeTooWide);
        // An empty term is refused, but a term of only blanks is returned as typed and is refused
        // later by validateRun.
        QCOMPARE(addItem(QString()).error, QStringLiteral("Error on typing value."));
        QCOMPARE(addItem(QStringLiteral("   ")).term, QStringLiteral("   "));
    }

    void proposedFileNames_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("name");
        // Each of " \ ? : < > | / becomes "-"; "*" and the rest stay.
        QTest::newRow("all marked characters") << QStringLiteral("\"red\": <shoes>|a?b\\c /x*")
                                               << QStringLiteral("-red-- -shoes--a-b-c -x*");
        QTest::newRow("address as phrase") << QStringLiteral("http://shop.example/red/shoes")
                                           << QStringLiteral("http---shop.example-red-shoes");
        QTest::newRow("only slashes") << QStringLiteral("//") << QStringLiteral("--");
        QTest::newRow("plain") << QStringLiteral("red shoes") << QStringLiteral("red shoes");
        QTest::newRow("empty") << QString() << QString();
    }

    void proposedFileNames()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, name);
        // The resume name is the marked phrase plus ".xlsx", and the result-set name adds the
        // "Resulset-" prefix. An empty phrase still gives ".xlsx".
        QCOMPARE(proposedResumeFileName(phrase), name + QStringLiteral(".xlsx"));
        QCOMPARE(proposedResultSetFileName(phrase),
                 QStringLiteral("Resulset-") + name + QStringLiteral(".xlsx"));
        QVERIFY(!proposedResumeFileName(phrase).contains(u'/'));
    }

    void messageTexts()
    {
        // The limit shown is the number passed times 10, so 3 gives 30. The texts break lines with
        // CRLF.
        QCOMPARE(
            tooFewResultsMessage(3),
            QStringLiteral("La cantidad de páginas encontradas por Google\r\nes menor que el "
                           "total de rangos de búsqueda.\r\nInténtelo con valores menores a 30"));
        QCOMPARE(
            messages::kNoResults,
            QStringLiteral("Google no encontró ningún resultado.\r\nLa operacion se cancelará."));
        QCOMPARE(rangeLabel(0, 3), QStringLiteral("SERP Range: 0 To 3"));
    }

    void resultsFoundCaption_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("caption");
        // The digit grouping follows the default locale, which each row sets in turn.
        QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QStringLiteral(
                                        "Rankodex Analyzer Engine: 1,234,567 pages found.");
        QTest::newRow("german") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringLiteral(
                                       "Rankodex Analyzer Engine: 1.234.567 pages found.");
        // The plain C locale of a server or a script still groups the digits.
        QTest::newRow("c") << QLocale::c()
                           << QStringLiteral("Rankodex Analyzer Engine: 1,234,567 pages found.");
    }
    void resultsFoundCaption()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, caption);
        // Captures the current default before changing it. The default is restored before
        // comparing, so a failing QCOMPARE, which returns at once, cannot leave the locale changed
        // for later slots.
        const QLocale before;
        QLocale::setDefault(locale);
        const QString shown = qm::serp::resultsFoundCaption(1234567);
        QLocale::setDefault(before);
        QCOMPARE(shown, caption);
    }

    void gridHeaders()
    {
        // Both result-set header rows are kResultSetColumns wide. Cell 17, "P.URL(%)", heads the
        // page URL share that blockRows reads at cells 16 and 17.
        const GridRows headers = resultSetHeaderRows();
        QCOMPARE(headers.size(), 2);
        for (const GridRow &row : headers)
            QCOMPARE(row.cells.size(), kResultSetColumns);
        QCOMPARE(headers.at(0).cells.at(17), QStringLiteral("P.URL(%)"));
        QCOMPARE(headers.at(1).cells.at(4), QStringLiteral("In Description Metatag"));
        QCOMPARE(resumeHeaderRow().cells.size(), kResumeColumns);
        QCOMPARE(resumeHeaderRow().cells.at(15), QStringLiteral("Page URL"));
    }
};

// Builds a main that runs the slots without a GUI application. The moc include supplies the
// meta-object for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestSerpQueries)
#include "test_serpqueries.moc"
