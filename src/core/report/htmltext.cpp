#include "htmltext.h"

#include <QUrl>

namespace qm::report {

QString escapeHtml(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        case u'"':
            escaped += u"&quot;";
            break;
        case u'\'':
            escaped += u"&#39;";
            break;
        default:
            if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')
                escaped += c;
            else
                escaped += QChar(0xFFFD);
        }
    }
    return escaped;
}

QString addressHtml(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return escapeHtml(address);
    // The address as it was read is the text; the href is its encoded form, so no quote or
    // space inside it can end the attribute.
    return QStringLiteral("<a href=\"") +
           escapeHtml(QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded))) +
           QStringLiteral("\" rel=\"noopener noreferrer\">") + escapeHtml(address) +
           QStringLiteral("</a>");
}

} // namespace qm::report
