/*
 * Exercises the SERP counting helpers with Qt data-driven tests. The areas covered are separator
 * normalization and word counts, overlapping term counts checked against a brute-force search,
 * title and meta-tag extraction, splitting of result addresses into domain, subdomain, directory
 * and page parts, per-result grid rows and their totals, percentage text at two precisions,
 * URL-part summaries, and the range resume rows. Each `_data` slot fills a table whose columns the
 * slot of the same name fetches row by row. initTestCase runs before all of them and fixes the
 * default locale.
 */
#include "serp/pagecounts.h"
#include "serp/rangeresume.h"
#include "serp/separators.h"
#include "serp/termcounting.h"
#include "serp/urlparts.h"
#include "serp/urlpartstatistics.h"

#include <QLocale>
#include <QTest>

#include <random>

using namespace qm::serp;

namespace {

// Counting by a fresh search one character after each match: the plain definition of
// overlapping occurrences, the yardstick for the counting function.
qint64 countBySearching(const QString &text, const QString &term, Qt::CaseSensitivity cs)
{
    // With an empty term, indexOf would report a hit at every position. Returning zero here keeps
    // the yardstick in line with the "empty term" row, which expects countTermOccurrences to give
    // 0.
    if (term.isEmpty())
        return 0;
    qint64 count = 0;
    // Restarting one character after the hit, not one term length after it, is what lets matches
    // overlap. For example, "aaa" with "aa" hits at 0, then at 1, then finds nothing, giving 2.
    for (qsizetype at = text.indexOf(term, 0, cs); at >= 0; at = text.indexOf(term, at + 1, cs))
        ++count;
    return count;
}

} // namespace

class TestSerpCounting : public QObject
{
    Q_OBJECT

private slots:
    // Sets the C locale as the default before any row runs, so number texts built through QLocale
    // read the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Each row pairs a raw text with its expected normalized form and word count. Dots, slashes
    // and punctuation become blanks, and runs of blanks, tabs and line breaks collapse to one
    // blank, which is kept at the ends rather than trimmed. The apostrophe turns into an acute
    // accent so "don't" stays one word. Braces, hash, at sign and digits survive. A text of
    // separators alone becomes one blank with no words.
    void separators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<qsizetype>("words");
        QTest::newRow("punctuation")
            << QStringLiteral("SEO tips: SEO") << QStringLiteral("SEO tips SEO") << qsizetype(3);
        QTest::newRow("address") << QStringLiteral("www.example.com/dir/page.html")
                                 << QStringLiteral("www example com dir page html") << qsizetype(6);
        QTest::newRow("apostrophe keeps a word")
            << QStringLiteral("don't stop") << QStringLiteral("don´t stop") << qsizetype(2);
        QTest::newRow("kept characters")
            << QStringLiteral("a}b #c @d 42") << QStringLiteral("a}b #c @d 42") << qsizetype(4);
        QTest::newRow("breaks, tabs and runs of blanks")
            << QStringLiteral("  a\r\n\tb  (c)_«d» ") << QStringLiteral(" a b c d ")
            << qsizetype(4);
        QTest::newRow("only separators")
            << QStringLiteral(" .-,") << QStringLiteral(" ") << qsizetype(0);
    }
    // Both functions get the raw text, so wordCount has to reach the same split without being
    // handed the normalized form.
    void separators()
    {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QFETCH(qsizetype, words);
        QCOMPARE(normalizeSeparators(text), normal);
        QCOMPARE(wordCount(text), words);
    }

    // The "quotes must occur" row shows that quote marks in a term are matched as literal
    // characters, not read as phrase syntax: the bare words earlier in the text do not count.
    void occurrences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<qint64>("count");
        QTest::newRow("overlapping")
            << QStringLiteral("aaa") << QStringLiteral("aa") << false << qint64(2);
        QTest::newRow("case ignored")
            << QStringLiteral("SEO tips SEO") << QStringLiteral("seo") << false << qint64(2);
        QTest::newRow("case counts")
            << QStringLiteral("SEO tips SEO") << QStringLiteral("seo") << true << qint64(0);
        QTest::newRow("quotes must occur") << QStringLiteral("red shoes \"red shoes\"")
                                           << QStringLiteral("\"red shoes\"") << false << qint64(1);
        QTest::newRow("empty term") << QStringLiteral("abc") << QString() << false << qint64(0);
    }
    void occurrences()
    {
        QFETCH(QString, text);
        QFETCH(QString, term);
        QFETCH(bool, caseSensitive);
        QFETCH(qint64, count);
        // The bool column is mapped onto Qt::CaseSensitivity so one table covers both modes.
        QCOMPARE(countTermOccurrences(text, term,
                                      caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
                 count);
    }

    // Texts where case folding, surrogate pairs and self-overlapping terms make counting easy to
    // get wrong; each is counted both ways and compared with a fresh search after each match.
    void occurrencesAgreeWithSearching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("term");
        // Both Deseret characters lie outside the Basic Multilingual Plane, so each is a surrogate
        // pair of two QChars. The rows built from them check that case folding treats a pair as
        // one character and that overlapping pair terms still agree with the search.
        const QString deseretUpper = QStringLiteral("\U00010400");
        const QString deseretLower = QStringLiteral("\U00010428");
        // Self-overlapping and periodic terms, and prefixes that fail only near their end, are
        // where a counter that skips ahead after a full or partial match would drift from the
        // one-step search.
        QTest::newRow("self-overlapping term") << QStringLiteral("abababab aBaBab") << "abab";
        QTest::newRow("period of three") << QStringLiteral("abcabcabcab ABCABCA") << "abcabca";
        QTest::newRow("prefix that fails late")
            << QStringLiteral("aaaaabaaaaaab aaaaaaab") << "aaaaaab";
        QTest::newRow("term longer than text") << QStringLiteral("abc") << "abcd";
        QTest::newRow("term equals text") << QStringLiteral("Abc") << "aBC";
        // Case-folding rows include sharp s against capital sharp s and the spelled-out "strasse",
        // final against medial sigma, dotted and dotless i, the Kelvin sign, and accented
        // capitals. Whatever the counter decides for each, it must match indexOf under the same
        // sensitivity.
        QTest::newRow("sharp s and capital sharp s")
            << QStringLiteral("stra\u00dfe STRA\u1e9eE strasse") << QStringLiteral("stra\u00dfe");
        QTest::newRow("final and capital sigma")
            << QStringLiteral("\u03c3\u03bf\u03c6\u03bf\u03c2 \u03a3\u039f\u03a6\u039f\u03a3")
            << QStringLiteral("\u03c6\u03bf\u03c3");
        QTest::newRow("dotted and dotless i")
            << QStringLiteral("\u0130stanbul istanbul \u0131stanbul ISTANBUL")
            << QStringLiteral("istanbul");
        QTest::newRow("kelvin sign") << QStringLiteral("\u212a k K") << QStringLiteral("k");
        QTest::newRow("pairs fold as one character")
            << deseretUpper + deseretLower + u'x' + deseretUpper << deseretLower;
        QTest::newRow("pair term overlapping")
            << deseretLower.repeated(5) + deseretUpper.repeated(3) << deseretUpper.repeated(2);
        QTest::newRow("accented letters") << QStringLiteral("Dise\u00d1o dise\u00f1o DISE\u00d1O")
                                          << QStringLiteral("dise\u00f1o");
    }
    void occurrencesAgreeWithSearching()
    {
        QFETCH(QString, text);
        QFETCH(QString, term);
        // Each row is counted with both sensitivities. It is also counted on the text repeated 300
        // times, which gives long input and matches that straddle two copies. For example, the end
        // "aBaBab" of one copy followed by "abababab" forms new "abab" hits.
        for (const auto cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            QCOMPARE(countTermOccurrences(text, term, cs), countBySearching(text, term, cs));
            QCOMPARE(countTermOccurrences(text.repeated(300), term, cs),
                     countBySearching(text.repeated(300), term, cs));
        }
    }

    // Random texts over a small alphabet with case pairs, so matches overlap often.
    void occurrencesAgreeOnRandomTexts()
    {
        const QString alphabet = QStringLiteral("aAbB\u00e9\u00c9\u00df\u1e9e");
        // The fixed seed makes all 2000 rounds identical on every run, so a failing text can be
        // reproduced.
        std::mt19937 random(7);
        std::uniform_int_distribution<qsizetype> letter(0, alphabet.size() - 1);
        // Terms of 1 to 6 letters from an eight-letter alphabet recur often even in a 60-character
        // text, which keeps overlaps frequent.
        std::uniform_int_distribution<int> termLength(1, 6);
        const auto randomText = [&](qsizetype size) {
            QString text;
            for (qsizetype i = 0; i < size; ++i)
                text += alphabet.at(letter(random));
            return text;
        };
        for (int round = 0; round < 2000; ++round) {
            // Every seventh round (0, 7, 14, ...) uses a 2000-character text; the rest use 60
            // characters.
            const QString text = randomText(round % 7 == 0 ? 2000 : 60);
            const QString term = randomText(termLength(random));
            for (const auto cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
                QCOMPARE(countTermOccurrences(text, term, cs), countBySearching(text, term, cs));
        }
    }

    void places_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("keywords");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("title element") << QStringLiteral("<TITLE>SEO tips: SEO</TITLE>")
                                       << QStringLiteral("SEO tips: SEO") << none << none;
        QTest::newRow("title meta tag before the element")
            << QStringLiteral("<title>Element</title><meta name=\"title\" content=\"Meta title\">")
            << QStringLiteral("Meta title") << none << none;
        QTest::newRow("unclosed title")
            << QStringLiteral("<title>never closed") << none << none << none;
        QTest::newRow("quoted meta tags keep their closing quote")
            << QStringLiteral("<meta name=\"description\" content=\"red shoes\">"
                              "<meta NAME=\"Keywords\" content=\"a, b\">")
            << none << QStringLiteral("red shoes\"") << QStringLiteral("a, b\"");
        QTest::newRow("unquoted name")
            << QStringLiteral(
                   "<meta name=description content=\"cheap\"><meta name=keywords content=x y\">")
            << none << QStringLiteral("cheap\"") << QStringLiteral("x y\"");
        QTest::newRow("spaced form")
            << QStringLiteral("<meta name = \"description\" content = \"spaced\">") << none
            << QStringLiteral("spaced\"") << none;
        QTest::newRow("content before name")
            << QStringLiteral("<meta content=\"cheap shoes\" name=\"keywords\">"
                              "<meta content=\"fine boots\" name=\"description\">")
            << none << QStringLiteral("fine boots") << QStringLiteral("cheap shoes");
        QTest::newRow("word without a tag")
            << QStringLiteral("<p>description keywords</p>") << none << none << none;
        QTest::newRow("mark without a closing quote")
            << QStringLiteral("<meta name=\"description\" content=\"open") << none << none << none;
    }
    void places()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, keywords);
        const QString none = QStringLiteral("<none>");
        // value_or folds an empty optional and a present value into one string, so a single column
        // can expect either.
        QCOMPARE(pageTitleText(page).value_or(none), title);
        QCOMPARE(metaPlaceText(page, MetaPlace::Description).value_or(none), description);
        QCOMPARE(metaPlaceText(page, MetaPlace::Keywords).value_or(none), keywords);
    }

    void urlParts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("hasSubdomain");
        // The counts list is ordered as the trailing comment says. For the "shoe" row, the only
        // hit is in the page name "shoes.html", giving {1, 0, 0, 0, 1}.
        QTest::addColumn<QList<qint64>>(
            "counts"); // occurrences, domain, subdomain, directory, page
        QTest::addColumn<qint64>("subdomainWords");
        QTest::newRow("shoe") << QStringLiteral("www.news.example.com/shop/red/shoes.html")
                              << QStringLiteral("shoe") << true << QList<qint64>{1, 0, 0, 0, 1}
                              << qint64(1);
        QTest::newRow("subdomain holds the www prefix")
            << QStringLiteral("www.news.example.com/a/") << QStringLiteral("www.n") << true
            << QList<qint64>{1, 0, 1, 0, 0} << qint64(1);
        // "example.co.uk" is taken as a domain with no subdomain, so "co" counts in the domain.
        QTest::newRow("country domain") << QStringLiteral("example.co.uk/") << QStringLiteral("co")
                                        << false << QList<qint64>{1, 1, 0, 0, 0} << qint64(0);
        // With no other label in front, "www" belongs to the domain. It occurs twice: once there
        // and once as the directory "www".
        QTest::newRow("www counts as a domain label")
            << QStringLiteral("www.example.com/www/x.html") << QStringLiteral("www") << false
            << QList<qint64>{2, 1, 0, 1, 0} << qint64(0);
        // "red" occurs three times, once each in the domain, a directory piece and the page name.
        QTest::newRow("directory pieces")
            << QStringLiteral("red.com/red/b/red.html") << QStringLiteral("red") << false
            << QList<qint64>{3, 1, 0, 1, 1} << qint64(0);
        // The subdomain "my-red_shop" splits on the hyphen and the underscore into 3 words.
        QTest::newRow("subdomain words")
            << QStringLiteral("my-red_shop.example.com/") << QStringLiteral("red") << true
            << QList<qint64>{1, 0, 1, 0, 0} << qint64(3);
        // An accepted address that carries its scheme splits like the same address without it.
        QTest::newRow("scheme before the host")
            << QStringLiteral("HTTPS://www.news.example.com/shop/red/shoes.html")
            << QStringLiteral("shoe") << true << QList<qint64>{1, 0, 0, 0, 1} << qint64(1);
        QTest::newRow("scheme, host without subdomain")
            << QStringLiteral("http://red.com/red/b/red.html") << QStringLiteral("red") << false
            << QList<qint64>{3, 1, 0, 1, 1} << qint64(0);
        // An address with no slash is still split: the whole text is the host, so the term counts
        // in the domain.
        QTest::newRow("no slash") << QStringLiteral("shoes.com") << QStringLiteral("shoes") << false
                                  << QList<qint64>{1, 1, 0, 0, 0} << qint64(0);
    }
    void urlParts()
    {
        QFETCH(QString, address);
        QFETCH(QString, term);
        QFETCH(bool, hasSubdomain);
        QFETCH(QList<qint64>, counts);
        QFETCH(qint64, subdomainWords);
        // Counting is case-insensitive here, so the upper-case scheme row splits exactly like its
        // lower-case twin.
        const UrlPartCount count = countUrlParts(address, term, Qt::CaseInsensitive);
        QCOMPARE(count.hasSubdomain, hasSubdomain);
        QCOMPARE((QList<qint64>{count.occurrences, count.domain, count.subdomain, count.directory,
                                count.pageName}),
                 counts);
        QCOMPARE(subdomainWordCount(address), subdomainWords);
    }

    void exampleCoUkHasNoPieces()
    {
        const UrlParts parts = splitUrlParts(QStringLiteral("example.co.uk/"));
        QVERIFY(!parts.hasSubdomain);
        QVERIFY(parts.directoryPieces.isEmpty());
        QCOMPARE(parts.pageName, QString());
        const UrlParts shoe =
            splitUrlParts(QStringLiteral("www.news.example.com/shop/red/shoes.html"));
        QCOMPARE(shoe.bareHost, QStringLiteral("news.example.com"));
        QCOMPARE(shoe.directoryPieces,
                 (QStringList{QString(), QStringLiteral("shop"), QStringLiteral("red")}));
    }

    // The title "SEO tips: SEO" has 3 words and the keywords "cheap shoes" have 2. The terms are
    // counted with letter case.
    void blockRows()
    {
        const QString page = QStringLiteral(
            "<html><title>SEO tips: SEO</title><meta content=\"cheap shoes\" name=\"keywords\">"
            "<body>seo</body></html>");
        const QStringList terms{QStringLiteral("SEO"), QStringLiteral("seo"),
                                QStringLiteral("shoe")};
        const QString address = QStringLiteral("www.news.example.com/shop/red/shoes.html");
        QList<UrlPartCount> url;
        for (const QString &term : terms)
            url.append(countUrlParts(address, term, Qt::CaseSensitive));
        const PageCounts counts = countPage(page, terms, Qt::CaseSensitive);
        // Takes the address, the result's position 7, the terms, the page counts, and one
        // UrlPartCount per term in the same order as the terms. The four rows are the address row
        // plus one row per term.
        const GridRows rows = resultBlockRows(address, 7, terms, counts, url);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).cells.mid(0, 3), (QStringList{QString(), address, QString()}));
        // SEO counted with letter case in the title (2 of 3 words), not at all in the keywords,
        // and in the whole page without letter case, once for both spellings.
        QCOMPARE(rows.at(1).cells,
                 (QStringList{QStringLiteral("7"), QStringLiteral("SEO"), QStringLiteral("2"),
                              QStringLiteral("66.67"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3"),
                              QStringLiteral("18.75"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
        // The lower-case "seo" row is zero in every place through the whole page, even though the
        // body holds "seo". The case-free whole-page count went to the first spelling only.
        QCOMPARE(rows.at(2).cells.mid(2, 8),
                 (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0")}));
        // The 6.25 is 1 of the page's 16 words, the same base that turns the 3 SEO hits into
        // 18.75.
        QCOMPARE(rows.at(3).cells.mid(8, 2),
                 (QStringList{QStringLiteral("1"), QStringLiteral("6.25")}));
        // Here 1 of the 2 keyword words gives 50.
        QCOMPARE(rows.at(3).cells.mid(6, 2),
                 (QStringList{QStringLiteral("1"), QStringLiteral("50")}));
        // Here 12.5 is 1 of 8, the number of words the address splits into.
        QCOMPARE(rows.at(3).cells.mid(16, 2),
                 (QStringList{QStringLiteral("1"), QStringLiteral("12.5")}));

        // Adds this page's word counts per place into words and its per-term counts into totals.
        // totals must already hold one entry per term.
        PlaceTotals words;
        QList<PlaceTotals> totals(terms.size());
        addPageTotals(counts, words, totals);
        QCOMPARE(words.title, 3.0);
        QCOMPARE(words.description, 0.0);
        QCOMPARE(words.keywords, 2.0);
        QCOMPARE(totals.at(0).wholePage, 3.0);
        QCOMPARE(totals.at(1).title, 0.0);
    }

    void pageWithoutPlaces()
    {
        // For an empty page every total stays zero. Its row shows "0" in cells 2 to 9, so a zero
        // word base still yields the text "0".
        const PageCounts counts = countPage(QString(), {QStringLiteral("x")}, Qt::CaseInsensitive);
        PlaceTotals words;
        QList<PlaceTotals> totals(1);
        addPageTotals(counts, words, totals);
        QCOMPARE(words.title + words.description + words.keywords + words.wholePage, 0.0);
        const GridRows rows = resultBlockRows(QStringLiteral("a.com/"), 1, {QStringLiteral("x")},
                                              counts, {UrlPartCount()});
        QCOMPARE(rows.at(1).cells.mid(2, 8), QStringList(8, QStringLiteral("0")));
    }

    // Each row gives count, base and the expected share at single and double precision. The shares
    // are rounded to two decimals, with trailing zeros dropped as in "250" and "0".
    void shares_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("twice");
        QTest::newRow("thirds") << qint64(1) << qint64(3) << QStringLiteral("33.33")
                                << QStringLiteral("33.33");
        QTest::newRow("zero") << qint64(0) << qint64(1) << QStringLiteral("0")
                              << QStringLiteral("0");
        // 107 × 100 / 4000 is 2.675: a half in double precision, just below it in single.
        QTest::newRow("half differs by precision")
            << qint64(107) << qint64(4000) << QStringLiteral("2.67") << QStringLiteral("2.68");
        // A count of 100000 over 40000 gives 250: values above 16 bits and shares above 100 are
        // not clipped.
        QTest::newRow("beyond 16 bits")
            << qint64(100000) << qint64(40000) << QStringLiteral("250") << QStringLiteral("250");
    }
    void shares()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, base);
        QFETCH(QString, single);
        QFETCH(QString, twice);
        QCOMPARE(singlePrecisionShareText(count, base), single);
        QCOMPARE(doublePrecisionShareText(count, base), twice);
    }

    // Two addresses and an empty one are counted against three terms. For "shoe", the hits are the
    // directory "shoes" in the first address, and the domain "redshoe.com" and page "shoe.html" in
    // the second.
    void urlSummary()
    {
        const QStringList terms{QStringLiteral("shoe"), QStringLiteral("red"),
                                QStringLiteral("zzz")};
        const QStringList addresses{QStringLiteral("www.red.com/shoes/red.html"),
                                    QStringLiteral("news.redshoe.com/a/shoe.html"), QString()};
        UrlTermRows rows;
        for (const QString &address : addresses) {
            QList<UrlPartCount> row;
            for (const QString &term : terms)
                row.append(countUrlParts(address, term, Qt::CaseInsensitive));
            rows.append(row);
        }
        // The third argument is the base of sampleDensity: shoe's 3 occurrences over 10 give "30".
        // The domain share is 1 of the 6 total occurrences, which gives "16.67".
        const QList<UrlPartSummary> summary = summariseUrlParts(rows, terms.size(), 10);
        // Occurrences: shoe 3, red 3, zzz 0, so T = 6.
        QCOMPARE(summary.at(0).domainTotal, 1);
        QCOMPARE(summary.at(0).directoryTotal, 1);
        QCOMPARE(summary.at(0).pageUrlTotal, 1);
        QCOMPARE(summary.at(0).domainShare, QStringLiteral("16.67"));
        QCOMPARE(summary.at(0).sampleDensity, QStringLiteral("30"));
        // "red" sits in the domains "red.com" and "redshoe.com", so 2 of 6 give "33.33".
        QCOMPARE(summary.at(1).domainTotal, 2);
        QCOMPARE(summary.at(1).domainShare, QStringLiteral("33.33"));
        QCOMPARE(summary.at(2),
                 (UrlPartSummary{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0"), 0, 0, 0}));
        // With no rows at all, each requested term still gets a summary, and its shares read "0".
        const QList<UrlPartSummary> none = summariseUrlParts({}, 1, 10);
        QCOMPARE(none.at(0).domainShare, QStringLiteral("0"));
    }

    void resumeRows()
    {
        RangeFigures figures;
        figures.terms = {QStringLiteral("seo")};
        // Per-place values are in title, description, keywords, whole-page order, as the first
        // resume cells show: 2 of 3 title words give 66.67, 0 of 0 gives 0, 1 of 8 keywords gives
        // 12.5, and 5 of 1000 give 0.5.
        figures.termTotals = {PlaceTotals{2, 0, 1, 5}};
        figures.placeWordTotals = PlaceTotals{3, 0, 8, 1000};
        figures.urlSummary = {UrlPartSummary{QStringLiteral("12.5"), QStringLiteral("10"),
                                             QStringLiteral("25"), QStringLiteral("0"), 1, 2, 0}};
        figures.topSubdomainCounts = {1};
        figures.subdomainWordTotal = 8;
        // rangeResumeRows gives one row per term followed by a divider row.
        const GridRows rows = rangeResumeRows(figures);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).cells,
                 (QStringList{QStringLiteral("seo"), QStringLiteral("2"), QStringLiteral("66.67"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                              QStringLiteral("12.5"), QStringLiteral("5"), QStringLiteral("0.5"),
                              QStringLiteral("1"), QStringLiteral("12.5"), QStringLiteral("1"),
                              QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("25"),
                              QStringLiteral("0"), QStringLiteral("0")}));
        // The divider is an empty row, kResumeColumns wide, marked RowMark::ResumeDivider.
        QCOMPARE(rows.at(1), gridRow(kResumeColumns, {}, RowMark::ResumeDivider));
    }
};

// Builds a main that runs the slots without a GUI application. The moc include supplies the
// meta-object for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestSerpCounting)
#include "test_serpcounting.moc"
