#pragma once

#include "support/loopbackserver.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <string>

namespace qm::testing {

// A page of the fixture sites: a title, meta tags and links, written as a server writes them.
inline QByteArray sitePage(const QString &title, const QList<std::pair<QString, QString>> &metas,
                           const QStringList &links)
{
    QString html = QStringLiteral("<html><head><title>") + title + QStringLiteral("</title>\n");
    for (const auto &[name, content] : metas)
        html += QStringLiteral("<meta name=\"%1\" content=\"%2\">\n").arg(name, content);
    html += QStringLiteral("</head><body>\n");
    for (const QString &link : links)
        html += QStringLiteral("<p><a href=\"%1\">%1</a></p>\n").arg(link);
    return (html + QStringLiteral("</body></html>\n")).toUtf8();
}

// A generated site of `pages` pages in four folders, with relative, repeated-folder,
// absolute, root-relative, foreign and dead links (dead ones answer a 404 page), and a
// small delay per path that differs from page to page so replies come back out of order.
inline void serveGeneratedSite(LoopbackServer &server, int pages)
{
    const QString host = server.baseUrl();
    server.setFallback([host, pages](const std::string &path, ScriptedReply &reply) {
        static const QRegularExpression pagePath(QStringLiteral("^/d([0-9])/p([0-9]+)\\.html$"));
        const QString p = QString::fromStdString(path);
        const int delay = int(qHash(p) % 9);
        if (p == QLatin1String("/") || p == QLatin1String("/./")) {
            reply = ScriptedReply::html(sitePage(
                QStringLiteral("Home"), {{QStringLiteral("description"), QStringLiteral("root")}},
                {QStringLiteral("d0/p0.html"), QStringLiteral("d1/p1.html"),
                 QStringLiteral("d2/p2.html"), QStringLiteral("d3/p3.html"),
                 QStringLiteral("d1/p9999.html")}));
            reply.delayMs = delay;
            return true;
        }
        const auto match = pagePath.match(p);
        const int folder = match.hasMatch() ? match.captured(1).toInt() : -1;
        const int index = match.hasMatch() ? match.captured(2).toInt() : -1;
        if (!match.hasMatch() || index >= pages || index % 4 != folder)
            return false; // the server's own 404 page
        const auto next = [&](int step) {
            return (index * 7 + step * 13) % pages;
        };
        const int a = next(1), b = next(2), c = next(3), d = next(4);
        const QStringList links{
            QStringLiteral("p%1.html").arg(a), // same folder: dead unless a lies in it
            QStringLiteral("d%1/p%2.html").arg(b % 4).arg(b),
            host + QStringLiteral("/d%1/p%2.html").arg(c % 4).arg(c),
            QStringLiteral("/d%1/p%2.html").arg(d % 4).arg(d),
            QStringLiteral("http://elsewhere.example/p%1.html").arg(a),
            QStringLiteral("sub%1").arg(index % 3),
            QStringLiteral("d%1/p%2.html").arg(folder).arg(index + 4),
        };
        reply = ScriptedReply::html(
            sitePage(QStringLiteral("Page %1").arg(index),
                     {{QStringLiteral("description"), QStringLiteral("About page %1").arg(index)},
                      {QStringLiteral("keywords"), QStringLiteral("site, words")}},
                     links));
        reply.delayMs = delay;
        return true;
    });
}

} // namespace qm::testing
