#pragma once

#include "support/loopbackserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::testing {

// A loopback search engine in the results layout the SERP analysis reads: the page at
// /search (whatever its query) carries, per result, a link of class "fl" whose target ends
// in "related:" and the result's address, and a link whose target ends in "swrnum=" and the
// total. Result addresses are host and path on the same server ("127.0.0.1:PORT/path"), so
// the analysis fetches the result pages from it too.
class ResultsPageServer
{
public:
    ResultsPageServer();

    LoopbackServer &server() { return m_server; }
    // The base address of the engine, ending with "/".
    QString baseAddress() const { return m_server.baseUrl() + u'/'; }

    // The scheme-less address of a path on this server, as a result names it.
    QString resultAddress(const QString &path) const;

    // The results listed, in order (scheme-less addresses), and the total the page gives;
    // no total leaves the "swrnum" link out. The text total is written as it stands.
    void setResults(const QStringList &addresses, const QString &total);
    // Serves a result page at path.
    void routePage(const QString &path, const QByteArray &html, int delayMs = 0);

    QByteArray resultsPageHtml() const;
    const QStringList &addresses() const { return m_addresses; }
    const QString &total() const { return m_total; }
    // The target of a result's "fl" link and of the total's link, as the page writes them.
    static QString relatedTarget(const QString &address);
    // A result page that gives every counting place something to count: "shoe" and "red" in
    // its title, description, keywords and text; n sets its length and numbers its texts.
    static QByteArray sampleResultPage(int n);
    static QString totalTarget(const QString &total);

    int searchHits() const { return m_server.hits(QStringLiteral("/search")); }

private:
    LoopbackServer m_server;
    QStringList m_addresses;
    QString m_total;
};

} // namespace qm::testing
