#include "linkextractor.h"

#include <QStringView>

#include <array>

namespace qm::web {

namespace {

constexpr Qt::CaseSensitivity kIgnoreCase = Qt::CaseInsensitive;

bool startsWith(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, kIgnoreCase);
}

// Length of a leading http:// or https://, else 0. Both schemes count alike.
qsizetype schemeLength(QStringView value)
{
    if (startsWith(value, u"http://"))
        return 7;
    if (startsWith(value, u"https://"))
        return 8;
    return 0;
}

// Blanks are spaces; other white space stays, as in the address text.
QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.sliced(begin, end - begin).toString();
}

// Root-relative links all become "./"; a last part with neither a dot nor a question mark is
// taken for a directory and gets a final "/".
QString normalise(QString value)
{
    if (value.startsWith(u'/'))
        return QStringLiteral("./");
    const qsizetype slash = value.lastIndexOf(u'/');
    const qsizetype dot = value.lastIndexOf(u'.');
    const qsizetype question = value.lastIndexOf(u'?');
    if (dot < slash && question < slash && value.size() > 4 && !value.endsWith(u'/'))
        value += u'/';
    return value;
}

bool isAbsoluteOrWww(QStringView value, QStringView base)
{
    return startsWith(value, u"www") || schemeLength(value) > 0 || startsWith(value, base);
}

// An address without a page ending is taken only when what follows its first dot (after a
// leading "www.", its second dot) repeats the base from the host on: http://blog.host for
// the base http://host/.
bool repeatsBaseHost(QStringView value, QStringView base)
{
    const qsizetype scheme = schemeLength(value);
    const qsizetype from = value.mid(scheme, 4).compare(u"www.", kIgnoreCase) == 0 ? scheme + 4 : 0;
    const qsizetype dot = value.indexOf(u'.', from);
    const QStringView tail = dot < 0 ? value : value.sliced(dot + 1);
    const QStringView baseHost = base.mid(schemeLength(base), tail.size());
    return baseHost.compare(trimBlanks(tail), kIgnoreCase) == 0;
}

// The href values of a page in order. Only double quotes delimit a value: whatever lies
// between the two double quotes after an "href=" is taken.
template <typename Visit> void forEachHref(const QString &text, Visit visit)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype href = text.indexOf(u"href=", from, kIgnoreCase);
        if (href < 0)
            return;
        const qsizetype open = text.indexOf(u'"', href + 5);
        if (open < 0)
            return;
        const qsizetype close = text.indexOf(u'"', open + 1);
        // No closing quote anywhere after this one: no later href can have two either.
        if (close < 0)
            return;
        from = open + 1;
        visit(normalise(trimBlanks(QStringView(text).sliced(open + 1, close - open - 1))));
    }
}

// An ordered list without two entries that differ only in letter case.
class LinkList
{
public:
    bool contains(const QString &key) const { return m_keys.contains(key); }
    void add(const QString &value, const QString &key)
    {
        if (!m_keys.contains(key)) {
            m_keys.insert(key);
            m_links.append(value);
        }
    }
    QStringList take() { return std::move(m_links); }

private:
    QSet<QString> m_keys;
    QStringList m_links;
};

QString siteRoot(const QString &address)
{
    QString base = withWebScheme(address);
    const qsizetype slash = base.indexOf(u'/', schemeLength(base));
    if (slash >= 0)
        base.truncate(slash + 1);
    if (!base.endsWith(u'/'))
        base += u'/';
    return base;
}

// The base's last directory with its "/": b/ for http://host/a/b/, host/ for http://host/.
QString lastDirectory(const QString &base)
{
    const QStringView withoutSlash = QStringView(base).chopped(base.endsWith(u'/') ? 1 : 0);
    return base.mid(withoutSlash.lastIndexOf(u'/') + 1);
}

} // namespace

QString withWebScheme(const QString &address)
{
    return schemeLength(address) > 0 ? address : QStringLiteral("http://") + address;
}

bool hasPageEnding(const QString &value)
{
    static const std::array<QStringView, 8> endings{u".htm", u".html", u".php",   u".asp",
                                                    u".js",  u".xml",  u".xhtml", u"/"};
    for (const QStringView ending : endings) {
        if (value.endsWith(ending, kIgnoreCase))
            return true;
    }
    return false;
}

QStringList hrefValues(const QString &pageText)
{
    QStringList values;
    forEachHref(pageText, [&values](QString value) { values.append(std::move(value)); });
    return values;
}

QStringList extractSiteLinks(const QString &pageText, QString &baseAddress)
{
    return extractSiteLinks(hrefValues(pageText), baseAddress);
}

QStringList extractPageLinks(const QString &pageText, QString &baseAddress,
                             const QSet<QString> &knownKeys)
{
    return extractPageLinks(hrefValues(pageText), baseAddress, knownKeys);
}

QStringList extractSiteLinks(const QStringList &values, QString &baseAddress)
{
    if (!baseAddress.isEmpty())
        baseAddress = siteRoot(baseAddress);
    const QString &base = baseAddress;
    LinkList links;
    for (QString value : values) {
        if (hasPageEnding(value)) {
            if (!isAbsoluteOrWww(value, base))
                value.prepend(base);
            if (startsWith(value, base))
                links.add(value, addressKey(value));
        } else if (schemeLength(value) > 0 && repeatsBaseHost(value, base)) {
            links.add(value, addressKey(value));
        }
    }
    return links.take();
}

QStringList extractPageLinks(const QStringList &values, QString &baseAddress,
                             const QSet<QString> &knownKeys)
{
    if (!baseAddress.isEmpty()) {
        baseAddress = withWebScheme(baseAddress);
        if (!baseAddress.endsWith(u'/'))
            baseAddress += u'/';
    }
    const QString &base = baseAddress;
    const QString directory = lastDirectory(base);
    LinkList links;
    for (QString value : values) {
        if (!hasPageEnding(value))
            continue;
        if (!isAbsoluteOrWww(value, base)) {
            // Keeps b/page.html on a page in http://host/a/b/ from becoming .../b/b/page.html.
            const qsizetype slash = value.indexOf(u'/');
            if (slash >= 0 &&
                QStringView(value).first(slash + 1).compare(directory, kIgnoreCase) == 0)
                value.remove(directory, kIgnoreCase);
            value.prepend(base);
        }
        const QString key = addressKey(value);
        if (!startsWith(value, base)) {
            if (schemeLength(value) > 0 && repeatsBaseHost(value, base))
                links.add(value, key);
        } else if (!knownKeys.contains(key)) {
            links.add(value, key);
        }
    }
    return links.take();
}

} // namespace qm::web
