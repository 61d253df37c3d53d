/*
 * Exercises RobotsRules, which parses robots.txt text for one crawler token and answers whether a
 * path may be fetched. Each verdict row parses a whole file for an agent and asks allowsPath for
 * one path. Together the rows fix group selection, longest-match precedence, wildcard and
 * end-anchor handling, and percent-encoding equivalence. Other slots check the crawl delay taken
 * from the chosen groups, how robotsRulesFor turns the outcome of fetching robots.txt into rules
 * whatever the body says, and how productTokenOf pulls the token out of a User-Agent string.
 */
#include "web/robotsrules.h"

#include <QTest>
#include <QUrl>

using namespace qm::web;
using namespace Qt::StringLiterals;

namespace {

// The standard's own sample file, with its four kinds of group.
const QString kSample = u"User-Agent: *\n"
                        "Disallow: *.gif$\n"
                        "Disallow: /example/\n"
                        "Allow: /publications/\n"
                        "\n"
                        "User-Agent: foobot\n"
                        "Disallow:/\n"
                        "Allow:/example/page.html\n"
                        "Allow:/example/allowed.gif\n"
                        "\n"
                        "User-Agent: barbot\n"
                        "User-Agent: bazbot\n"
                        "Disallow: /example/page.html\n"
                        "\n"
                        "User-Agent: quxbot\n"
                        "\n"
                        "EOF\n"_s;

} // namespace

class TestRobotsRules : public QObject
{
    Q_OBJECT

private:
    // Values are matched to columns by position and type, so every verdict _data slot must declare
    // robots, agent, path and allowed in this order.
    static void addRow(const char *name, const QString &robots, const QString &agent,
                       const QString &path, bool allowed)
    {
        QTest::newRow(name) << robots << agent << path << allowed;
    }

    // Shared by three slots. QFETCH reads the row of whichever test function is running, so it
    // works from this helper, and each row parses its own fresh rules.
    static void checkVerdict()
    {
        QFETCH(QString, robots);
        QFETCH(QString, agent);
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        QCOMPARE(RobotsRules::parse(robots, agent).allowsPath(path), allowed);
    }

private slots:
    void groupsAndAgents_data()
    {
        QTest::addColumn<QString>("robots");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        // The 18-character Allow for the page outranks the 1-character Disallow of everything.
        addRow("own group: longer allow beats disallow all", kSample, u"foobot"_s,
               u"/example/page.html"_s, true);
        addRow("own group: second allow", kSample, u"foobot"_s, u"/example/allowed.gif"_s, true);
        addRow("own group: disallow all elsewhere", kSample, u"foobot"_s, u"/publications/"_s,
               false);
        // Agent tokens compare without regard to case, so this reaches the foobot group and its
        // Disallow of everything.
        addRow("token matched ignoring case", kSample, u"FooBot"_s, u"/other"_s, false);
        addRow("group of two agents, first", kSample, u"barbot"_s, u"/example/page.html"_s, false);
        addRow("group of two agents, second", kSample, u"bazbot"_s, u"/example/page.html"_s, false);
        // A crawler with its own group ignores the star group, so /example/ is not blocked for
        // barbot.
        addRow("own group replaces star group", kSample, u"barbot"_s, u"/example/other"_s, true);
        // quxbot's group has no rules but still counts as its own group, so the star group's .gif
        // ban does not reach it.
        addRow("empty group at the end allows all", kSample, u"quxbot"_s, u"/example/x.gif"_s,
               true);
        addRow("unnamed crawler takes the star group", kSample, u"Quillomat"_s, u"/example/x"_s,
               false);
        addRow("star group allow", kSample, u"Quillomat"_s, u"/publications/a"_s, true);
        // The star group's *.gif$ must end where the path ends. A query after .gif means no match,
        // and the default allow applies.
        addRow("star group: ending anchored", kSample, u"Quillomat"_s, u"/pics/a.gif"_s, false);
        addRow("star group: text after the ending", kSample, u"Quillomat"_s,
               u"/pics/a.gif?size=2"_s, true);
        // With neither a named group nor a star group for this crawler, nothing is disallowed.
        addRow("no group for anyone allows all", u"User-agent: foobot\nDisallow: /\n"_s,
               u"Quillomat"_s, u"/a"_s, true);
        // An empty agent string falls to the star group.
        addRow("crawler without a name takes the star group",
               u"User-agent: 2nd\nAllow: /\n\nUser-agent: *\nDisallow: /a\n"_s, QString(), u"/a"_s,
               false);
        // The file's User-agent value is compared only up to the slash, so the version does not
        // stop the match.
        addRow("version after the token in the file",
               u"User-agent: Quillomat/3.0\nDisallow: /a\n"_s, u"Quillomat"_s, u"/a"_s, false);
        // Matching is on the whole token, not on a prefix.
        addRow("a longer name is another crawler", u"User-agent: Quillomatic\nDisallow: /a\n"_s,
               u"Quillomat"_s, u"/a"_s, true);
        // Groups naming the same crawler in any case are merged, so /c from the third group
        // applies alongside /a.
        addRow("groups of one crawler combine",
               u"User-agent: Quillomat\nDisallow: /a\n\nUser-agent: *\nDisallow: /b\n\n"
               "User-agent: quillomat\nDisallow: /c\n"_s,
               u"Quillomat"_s, u"/c/d"_s, false);
        // Once any group names the crawler, the star group's /b is not consulted.
        addRow("combined groups drop the star group",
               u"User-agent: Quillomat\nDisallow: /a\n\nUser-agent: *\nDisallow: /b\n\n"
               "User-agent: quillomat\nDisallow: /c\n"_s,
               u"Quillomat"_s, u"/b"_s, true);
        // A Disallow seen before any User-agent line belongs to no group and is dropped.
        addRow("rules before any agent are ignored", u"Disallow: /a\nUser-agent: *\nAllow: /\n"_s,
               u"Quillomat"_s, u"/a"_s, true);
        // A User-agent line that follows rules starts a fresh group rather than adding an agent to
        // the current one, so /b binds only the other crawler.
        addRow("agent after rules opens a new group",
               u"User-agent: Quillomat\nDisallow: /a\nUser-agent: other\nDisallow: /b\n"_s,
               u"Quillomat"_s, u"/b"_s, true);
        // A blank line between the agent and its rules does not close the group.
        addRow("blank line inside a group keeps it", u"User-agent: *\n\nDisallow: /a\n"_s,
               u"Quillomat"_s, u"/a"_s, false);
        addRow("field names ignore case", u"USER-AGENT: *\nDISALLOW: /a\n"_s, u"Quillomat"_s,
               u"/a"_s, false);
        addRow("other records change nothing",
               u"User-agent: *\nSitemap: http://h/s.xml\nDisallow: /a\n"_s, u"Quillomat"_s, u"/a"_s,
               false);
        // Text from # to the end of the line is dropped, and the trimmed pattern /a still prefixes
        // /a/b.
        addRow("comment after a rule", u"User-agent: * # all\nDisallow: /a # secret\n"_s,
               u"Quillomat"_s, u"/a/b"_s, false);
        addRow("comment-only line", u"# Disallow: /a\nUser-agent: *\nDisallow: /b\n"_s,
               u"Quillomat"_s, u"/a"_s, true);
        // A line with no colon is skipped, which is also why the sample's closing EOF line has no
        // effect.
        addRow("line without colon is ignored", u"User-agent: *\nDisallow /a\n"_s, u"Quillomat"_s,
               u"/a"_s, true);
        addRow("carriage returns end lines", u"User-agent: *\r\nDisallow: /a\r\n"_s, u"Quillomat"_s,
               u"/a"_s, false);
        addRow("bare carriage returns end lines", u"User-agent: *\rDisallow: /a\r"_s,
               u"Quillomat"_s, u"/a"_s, false);
        // A leading byte order mark must not spoil the first field name.
        addRow("byte order mark", u"\uFEFFUser-agent: *\nDisallow: /a\n"_s, u"Quillomat"_s, u"/a"_s,
               false);
        // An empty Disallow pattern matches nothing.
        addRow("empty disallow allows all", u"User-agent: *\nDisallow:\n"_s, u"Quillomat"_s,
               u"/a"_s, true);
        addRow("robots.txt itself is always allowed", u"User-agent: *\nDisallow: /\n"_s,
               u"Quillomat"_s, u"/robots.txt"_s, true);
    }
    void groupsAndAgents() { checkVerdict(); }

    void matching_data()
    {
        QTest::addColumn<QString>("robots");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        const QString longest = u"User-agent: foobot\nAllow: /example/page/\n"
                                "Disallow: /example/page/disallowed.gif\n"_s;
        // Allow /example/page/ is 14 characters and the Disallow is 28. The Disallow wins for that
        // one file, and the Allow wins for its siblings.
        addRow("longest match: disallow", longest, u"foobot"_s, u"/example/page/disallowed.gif"_s,
               false);
        addRow("longest match: allow", longest, u"foobot"_s, u"/example/page/other.gif"_s, true);
        // Order in the file does not matter: the 4-character /a/b outranks the 2-character /a.
        addRow("longest match whatever the order", u"User-agent: *\nDisallow: /a/b\nAllow: /a\n"_s,
               u"Quillomat"_s, u"/a/b/c"_s, false);
        // Equal lengths resolve to allow, whichever rule comes first.
        addRow("allow wins a tie", u"User-agent: *\nDisallow: /page\nAllow: /page\n"_s,
               u"Quillomat"_s, u"/page"_s, true);
        addRow("allow wins a tie written first",
               u"User-agent: *\nAllow: /page\nDisallow: /page\n"_s, u"Quillomat"_s, u"/page"_s,
               true);
        // The star counts toward the length, so /fish* at 6 beats /fish at 5 and the Disallow
        // wins.
        addRow("wildcard counts in the length",
               u"User-agent: *\nDisallow: /fish*\nAllow: /fish\n"_s, u"Quillomat"_s,
               u"/fishheads"_s, false);
        addRow("prefix match", u"User-agent: *\nDisallow: /fish\n"_s, u"Quillomat"_s,
               u"/fish.html"_s, false);
        // Paths compare case-sensitively, unlike agent tokens.
        addRow("paths keep their case", u"User-agent: *\nDisallow: /fish\n"_s, u"Quillomat"_s,
               u"/Fish.asp"_s, true);
        // A star inside a pattern spans any characters, slashes included. Without an end anchor,
        // text after .php may follow.
        addRow("wildcard inside", u"User-agent: *\nDisallow: /fish*.php\n"_s, u"Quillomat"_s,
               u"/fishheads/catfish.php?parameters"_s, false);
        addRow("wildcard inside, no ending", u"User-agent: *\nDisallow: /fish*.php\n"_s,
               u"Quillomat"_s, u"/fishheads/catfish.html"_s, true);
        // A trailing $ requires the path to end right there, so a query or a slash after .php
        // breaks the match.
        addRow("anchored ending", u"User-agent: *\nDisallow: /*.php$\n"_s, u"Quillomat"_s,
               u"/folder/filename.php"_s, false);
        addRow("anchored ending, query after", u"User-agent: *\nDisallow: /*.php$\n"_s,
               u"Quillomat"_s, u"/filename.php?parameters"_s, true);
        addRow("anchored ending, slash after", u"User-agent: *\nDisallow: /*.php$\n"_s,
               u"Quillomat"_s, u"/filename.php/"_s, true);
        // /$ (length 2) outranks / (length 1), but only for the bare root.
        addRow("anchored exact path", u"User-agent: *\nDisallow: /\nAllow: /$\n"_s, u"Quillomat"_s,
               u"/"_s, true);
        addRow("anchored exact path, deeper", u"User-agent: *\nDisallow: /\nAllow: /$\n"_s,
               u"Quillomat"_s, u"/page"_s, false);
        // A $ that is not last is an ordinary character.
        addRow("dollar inside is literal", u"User-agent: *\nDisallow: /a$b\n"_s, u"Quillomat"_s,
               u"/a$b"_s, false);
        // The query is part of what is matched, so only the exact parameter value is blocked.
        addRow("query is matched", u"User-agent: *\nDisallow: /foo/bar?baz=quz\n"_s, u"Quillomat"_s,
               u"/foo/bar?baz=quz"_s, false);
        addRow("query is matched, other value", u"User-agent: *\nDisallow: /foo/bar?baz=quz\n"_s,
               u"Quillomat"_s, u"/foo/bar?baz=other"_s, true);
    }
    void matching() { checkVerdict(); }

    // The standard's table of encodings: a pattern and an address meet in one encoded form.
    void percentEncoding_data()
    {
        QTest::addColumn<QString>("robots");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        const auto rule = [](const QString &pattern) -> QString {
            return u"User-agent: *\nDisallow: "_s + pattern + u'\n';
        };
        // The non-ASCII pattern compares equal to its UTF-8 percent-escaped form.
        addRow("non-ASCII pattern, encoded address", rule(u"/foo/bar/\u30C4"_s), u"Quillomat"_s,
               u"/foo/bar/%E3%83%84"_s, false);
        // Hex digits in escapes compare without regard to case.
        addRow("encoded pattern, lower-case escapes in address", rule(u"/foo/bar/%E3%83%84"_s),
               u"Quillomat"_s, u"/foo/bar/%e3%83%84"_s, false);
        // Escaped unreserved letters count as the letters themselves, whether the escape is in the
        // pattern or in the address.
        addRow("escaped unreserved letters are the letters", rule(u"/foo/bar/%62%61%7A"_s),
               u"Quillomat"_s, u"/foo/bar/baz"_s, false);
        addRow("escaped letters in the address", rule(u"/foo/bar/baz"_s), u"Quillomat"_s,
               u"/foo/%62ar/baz"_s, false);
        // %2A is a literal star. It matches only an actual star and never acts as a wildcard.
        addRow("escaped star names a literal star", rule(u"/path/file-with-a-%2A.html"_s),
               u"Quillomat"_s, u"/path/file-with-a-*.html"_s, false);
        addRow("escaped star is no wildcard", rule(u"/path/file-with-a-%2A.html"_s), u"Quillomat"_s,
               u"/path/file-with-a-x.html"_s, true);
        addRow("escaped dollar names a literal dollar", rule(u"/path/foo-%24"_s), u"Quillomat"_s,
               u"/path/foo-$"_s, false);
        // %2F stays distinct from a path separator but matches itself in either hex case.
        addRow("escaped slash is not a slash", rule(u"/a%2Fb"_s), u"Quillomat"_s, u"/a/b"_s, true);
        addRow("escaped slash matches itself", rule(u"/a%2fb"_s), u"Quillomat"_s, u"/a%2Fb"_s,
               false);
        // A raw blank in the pattern equals %20 in the address.
        addRow("blank in a pattern", rule(u"/a b"_s), u"Quillomat"_s, u"/a%20b"_s, false);
    }
    void percentEncoding() { checkVerdict(); }

    void addressesAreMatchedByPathAndQuery_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("disallowed folder") << u"http://h/private/a.html"_s << false;
        QTest::newRow("host alone is the root") << u"http://h"_s << true;
        QTest::newRow("query") << u"http://h/search?q=1"_s << false;
        QTest::newRow("fragment is not sent") << u"http://h/page#search?q"_s << true;
        QTest::newRow("non-ASCII path") << u"http://h/caf\u00E9"_s << false;
    }
    void addressesAreMatchedByPathAndQuery()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // allows() matches only the path and query. A bare host counts as /, the fragment is left
        // out, and the non-ASCII path meets the pattern in encoded form.
        const RobotsRules rules = RobotsRules::parse(
            u"User-agent: *\nDisallow: /private/\nDisallow: /search?\nDisallow: /caf\u00E9\n"_s,
            u"Quillomat"_s);
        QCOMPARE(rules.allows(QUrl(address)), allowed);
    }

    void crawlDelay_data()
    {
        QTest::addColumn<QString>("robots");
        QTest::addColumn<double>("seconds"); // -1: none
        QTest::newRow("own group") << u"User-agent: Quillomat\nCrawl-delay: 2.5\n"_s << 2.5;
        QTest::newRow("star group") << u"User-agent: *\nCrawl-delay: 3\nDisallow: /a\n"_s << 3.0;
        // A delay in another crawler's group is not used, and the star group here sets none.
        QTest::newRow("other crawler's group")
            << u"User-agent: foobot\nCrawl-delay: 9\n\nUser-agent: *\nDisallow: /a\n"_s << -1.0;
        // Merged groups keep the largest delay.
        QTest::newRow("largest of combined groups")
            << u"User-agent: Quillomat\nCrawl-delay: 1\n\nUser-agent: quillomat\nCrawl-delay: 4\n"_s
            << 4.0;
        // Unreadable or negative values count as no delay.
        QTest::newRow("not a number") << u"User-agent: *\nCrawl-delay: soon\n"_s << -1.0;
        QTest::newRow("negative") << u"User-agent: *\nCrawl-delay: -2\n"_s << -1.0;
    }
    void crawlDelay()
    {
        QFETCH(QString, robots);
        QFETCH(double, seconds);
        const auto delay = RobotsRules::parse(robots, u"Quillomat"_s).crawlDelaySeconds();
        QCOMPARE(delay.value_or(-1.0), seconds);
    }

    // What the answer to the robots.txt request stands for, whatever its body says.
    void replyStatus_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("rootAllowed");
        QTest::addColumn<bool>("privateAllowed");
        // Only a 200 answer has its body read. The 4xx answers listed allow everything, and 5xx
        // answers allow nothing.
        QTest::newRow("found: read") << int(kNoError) << 200 << true << false;
        QTest::newRow("missing: all allowed") << int(kNoError) << 404 << true << true;
        QTest::newRow("forbidden: all allowed") << int(kNoError) << 403 << true << true;
        QTest::newRow("gone: all allowed") << int(kNoError) << 410 << true << true;
        QTest::newRow("too many requests: all allowed") << int(kNoError) << 429 << true << true;
        QTest::newRow("server error: nothing allowed") << int(kNoError) << 500 << false << false;
        QTest::newRow("unavailable: nothing allowed") << int(kNoError) << 503 << false << false;
        // A redirect loop is treated like a missing file, while a connection failure or timeout,
        // with status 0, blocks everything.
        QTest::newRow("endless redirects: all allowed")
            << int(kTooManyRedirects) << 302 << true << true;
        QTest::newRow("connection failed: nothing allowed")
            << int(kConnectionFailed) << 0 << false << false;
        QTest::newRow("timed out: nothing allowed") << int(kTimedOut) << 0 << false << false;
    }
    void replyStatus()
    {
        QFETCH(int, errorNumber);
        QFETCH(int, status);
        QFETCH(bool, rootAllowed);
        QFETCH(bool, privateAllowed);
        FetchResult result;
        result.errorNumber = FetchError(errorNumber);
        result.httpStatus = status;
        // Every row uses the same body, so the verdicts differ only by fetch outcome. When the
        // body is read, it blocks /private but not /.
        result.text = u"User-agent: *\nDisallow: /private\n"_s;
        const RobotsRules rules = robotsRulesFor(result, u"Quillomat"_s);
        QCOMPARE(rules.allowsPath(u"/"_s), rootAllowed);
        QCOMPARE(rules.allowsPath(u"/private/x"_s), privateAllowed);
        // /robots.txt itself stays allowed under every outcome, including those that block
        // everything.
        QVERIFY(rules.allowsPath(u"/robots.txt"_s));
    }

    void productToken_data()
    {
        QTest::addColumn<QString>("userAgent");
        QTest::addColumn<QString>("token");
        // The token is the leading name before the slash; the version and the comment after it are
        // dropped.
        QTest::newRow("program's own")
            << u"Quillomat/3.0.0 (+http://www.vandrel.example/)"_s << u"Quillomat"_s;
        // Underscores and hyphens belong to the token.
        QTest::newRow("underscore and hyphen") << u"my_crawl-bot/1"_s << u"my_crawl-bot"_s;
        // Leading blanks are skipped, and a blank ends the token.
        QTest::newRow("leading blanks") << u"  Agent 2"_s << u"Agent"_s;
        // Text that opens with a parenthesis gives no token at all.
        QTest::newRow("no token") << u"(none)"_s << QString();
    }
    void productToken()
    {
        QFETCH(QString, userAgent);
        QFETCH(QString, token);
        QCOMPARE(productTokenOf(userAgent), token);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestRobotsRules)
#include "test_robotsrules.moc"
