#include "gappagereader.h"

#include "web/characterreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace qm::serp {

namespace {

QString attribute(const QString &attributes, const QString &name)
{
    const QRegularExpression pattern(
        QStringLiteral("(?:^|\\s)") + name +
            QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(attributes);
    if (!match.hasMatch())
        return {};
    for (int i = 1; i <= 3; ++i) {
        if (match.capturedStart(i) >= 0)
            return web::decodeCharacterReferences(match.captured(i));
    }
    return {};
}

void addJsonLdTypes(const QJsonValue &value, QStringList &types)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            addJsonLdTypes(item, types);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const QJsonValue type = object.value(QStringLiteral("@type"));
    const QStringList found =
        type.isArray() ? type.toVariant().toStringList() : QStringList{type.toString()};
    for (const QString &name : found) {
        if (!name.isEmpty() && !types.contains(name))
            types.append(name);
    }
    addJsonLdTypes(object.value(QStringLiteral("@graph")), types);
}

QJsonValue jsonValue(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.trimmed().toUtf8());
    if (document.isArray())
        return document.array();
    return document.object();
}

QString clean(const QString &text)
{
    return web::decodeCharacterReferences(text).simplified();
}

} // namespace

GapPageInput readGapPage(const QString &address, const QString &html)
{
    GapPageInput page;
    page.address = address;
    static const QRegularExpression tag(
        QStringLiteral("<!--.*?-->|<[!?][^>]*>|<(/?)([A-Za-z][A-Za-z0-9]*)([^>]*)>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString body, heading;
    QString open; // the title or heading whose text is being read
    qsizetype at = 0;
    bool inBody = false;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        const QString text = html.mid(at, match.capturedStart() - at);
        at = match.capturedEnd();
        if (!open.isEmpty())
            heading += text;
        if (inBody || open.isEmpty())
            body += text + u' ';
        if (match.captured(2).isEmpty())
            continue; // a comment
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        const QString attributes = match.captured(3);
        if (!closing && (name == u"script" || name == u"style")) {
            const qsizetype end =
                html.indexOf(QStringLiteral("</") + name, at, Qt::CaseInsensitive);
            const QString inside = html.mid(at, end < 0 ? -1 : end - at);
            if (name == u"script" &&
                attribute(attributes, QStringLiteral("type")).toLower() == u"application/ld+json")
                addJsonLdTypes(jsonValue(inside), page.structuredDataTypes);
            at = end < 0 ? html.size() : end;
            it = tag.globalMatch(html, at);
            continue;
        }
        if (name == u"body")
            inBody = !closing;
        if (name == u"title" ||
            (name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6')) {
            if (!closing) {
                open = name;
                heading.clear();
                if (name != u"title")
                    ++page.headingCount;
            } else if (name == open) {
                const QString words = clean(heading);
                if (name == u"title" && page.title.isEmpty())
                    page.title = words;
                else if (name == u"h1")
                    page.h1.append(words);
                else if (name == u"h2")
                    page.h2.append(words);
                open.clear();
            }
            continue;
        }
        if (closing)
            continue;
        if (name == u"img") {
            const QString alt = attribute(attributes, QStringLiteral("alt")).simplified();
            if (!alt.isEmpty())
                page.imageAlts.append(alt);
        } else if (name == u"meta") {
            const QString metaName = attribute(attributes, QStringLiteral("name")).toLower();
            const QString content = attribute(attributes, QStringLiteral("content"));
            if (metaName == u"description" && page.description.isEmpty())
                page.description = content.simplified();
            else if (metaName == u"robots" && content.contains(u"noindex", Qt::CaseInsensitive))
                page.indexable = false;
        } else if (name == u"link" &&
                   attribute(attributes, QStringLiteral("rel")).toLower() == u"canonical") {
            page.canonical = attribute(attributes, QStringLiteral("href"));
        }
    }
    body += html.mid(at);
    page.bodyText = clean(body);
    page.wordCount = page.bodyText.split(u' ', Qt::SkipEmptyParts).size();
    page.sizeBytes = html.toUtf8().size();
    return page;
}

} // namespace qm::serp
