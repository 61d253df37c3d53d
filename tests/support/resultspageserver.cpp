/*
 * Fakes a search engine results page on a LoopbackServer. setResults() stores the listed addresses
 * and the total, then routes /search again to a page built by resultsPageHtml(), so that page
 * reflects the last call. Result pages themselves are served by routePage() on the same server.
 */
#include "resultspageserver.h"

namespace qm::testing {

ResultsPageServer::ResultsPageServer()
{
    // Gives /search a page from the start: no results and a total of "0".
    setResults({}, QStringLiteral("0"));
}

QString ResultsPageServer::resultAddress(const QString &path) const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_server.port()) + path;
}

void ResultsPageServer::setResults(const QStringList &addresses, const QString &total)
{
    m_addresses = addresses;
    m_total = total;
    m_server.routeHtml(QStringLiteral("/search"), resultsPageHtml());
}

void ResultsPageServer::routePage(const QString &path, const QByteArray &html, int delayMs)
{
    ScriptedReply reply = ScriptedReply::html(html);
    reply.delayMs = delayMs;
    m_server.route(path, reply);
}

QString ResultsPageServer::relatedTarget(const QString &address)
{
    return QStringLiteral("/search?hl=en&q=related:") + address;
}

QString ResultsPageServer::totalTarget(const QString &total)
{
    return QStringLiteral("/search?q=more&swrnum=") + total;
}

QByteArray ResultsPageServer::resultsPageHtml() const
{
    QString html = QStringLiteral("<html><head><title>Results</title></head><body><div id=res>");
    for (const QString &address : m_addresses) {
        html += QStringLiteral("<div class=g><a href=\"http://") + address.toHtmlEscaped() +
                QStringLiteral("\">Result</a> <a class=fl href=\"") +
                relatedTarget(address).toHtmlEscaped() + QStringLiteral("\">Similar</a></div>");
    }
    // Only a null total leaves the link out; an empty but non-null text still writes it.
    if (!m_total.isNull()) {
        html += QStringLiteral("<p><a href=\"") + totalTarget(m_total).toHtmlEscaped() +
                QStringLiteral("\">More results</a></p>");
    }
    html += QStringLiteral("</div></body></html>");
    return html.toUtf8();
}

// n = 3 gives the title "Red shoe 3: shoes" and three "x" before the body text, so a larger n
// gives a longer page.
QByteArray ResultsPageServer::sampleResultPage(int n)
{
    const QByteArray number = QByteArray::number(n);
    return "<html><head><title>Red shoe " + number +
           ": shoes</title>"
           "<meta name=\"description\" content=\"Cheap red shoes, page " +
           number +
           "\">"
           "<meta content=\"shoe, boot\" name=\"keywords\"></head><body>" +
           QByteArray(n, 'x') + " red red shoe</body></html>";
}

} // namespace qm::testing
