#pragma once

#include "fetchresult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QUrl;

namespace qm::web {

// What one site's robots.txt says to one crawler (the robots exclusion standard, RFC 9309):
// the rules of the groups that name the crawler's product token, combined; failing those, the
// groups for "*"; failing those, no rules at all. The longest matching pattern decides, Allow
// winning a tie; no matching rule allows. "/robots.txt" itself is always allowed.
class RobotsRules
{
public:
    struct Rule
    {
        bool allow = false;
        QByteArray pattern; // percent-encoded in canonical form; "*" any run, a final "$" the end
        int lineNumber = 0; // where the file gives it, counted from 1
        QString lineText;   // that line as written
        friend bool operator==(const Rule &, const Rule &) = default;
    };

    static RobotsRules allowAll() { return {}; }
    static RobotsRules disallowAll();

    // Whether an address may be fetched, and the rule that decided (none when no rule matched).
    struct Decision
    {
        bool allowed = true;
        std::optional<Rule> rule;
    };

    // Reads the text of a robots.txt for the crawler named by `productToken`. Besides the
    // standard's lines, the common misspellings the big engines accept are read
    // ("useragent", "user agent", "dissallow", "disallaw" and the like), and a line with a
    // blank in place of its colon ("Disallow /private"). Text past 500 KiB is not read.
    static RobotsRules parse(const QString &text, const QString &productToken);

    // Whether the crawler may fetch the address: its path and query are matched.
    bool allows(const QUrl &url) const;
    // The same for the path and query as an address writes them ("/a/b?c=d").
    bool allowsPath(const QString &pathAndQuery) const;
    Decision decide(const QString &pathAndQuery) const;

    const QList<Rule> &rules() const { return m_rules; }
    // The Crawl-delay of the chosen groups (the largest when several give one).
    std::optional<double> crawlDelaySeconds() const { return m_crawlDelay; }

private:
    QList<Rule> m_rules;
    std::optional<double> m_crawlDelay;
};

// The rules a robots.txt fetch stands for: a page that arrived is read; a missing or forbidden
// one (4xx, or redirects without end) allows everything; a server error (5xx) or a fetch that
// failed allows nothing, as the site may be saying it cannot cope.
RobotsRules robotsRulesFor(const FetchResult &result, const QString &productToken);

// The crawler's name as robots.txt groups give it: the letters, "_" and "-" a User-Agent
// opens with ("Quillomat/3.0.0 (+http://…)" gives "Quillomat").
QString productTokenOf(const QString &userAgent);

// The canonical form both patterns and addresses are compared in: every octet outside ASCII
// and every control or blank percent-encoded, an escaped unreserved character decoded, other
// escapes in upper case. In an address "*" and "$" are literal and are escaped too, so that a
// pattern can name them as %2A and %24.
QByteArray canonicalRobotsPath(const QByteArray &utf8, bool isPattern);

} // namespace qm::web
