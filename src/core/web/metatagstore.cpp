#include "metatagstore.h"

#include "metatagparser.h"

namespace qm::web {

namespace {

// Name and content, case folded, joined so that no two different pairs share a key.
QString knownTagKey(const MetaEntry &entry)
{
    return QString::number(entry.name.size()) + u':' + entry.name.toCaseFolded() +
           entry.content.toCaseFolded();
}

bool isMetaOpening(QStringView text, qsizetype at)
{
    static constexpr char16_t kMeta[] = u"meta";
    if (text.size() - at < 5)
        return false;
    for (int i = 0; i < 4; ++i) {
        const char16_t c = text[at + 1 + i].unicode();
        // ASCII letters only: folding with 0x20 maps 'M' to 'm' and leaves no other letter on 'm'.
        if ((c | 0x20) != kMeta[i])
            return false;
    }
    return true;
}

// The position of the next "<meta" at or after `from`, letter case ignored, or -1.
qsizetype nextMetaOpening(QStringView text, qsizetype from)
{
    while (from < text.size()) {
        const qsizetype at = text.indexOf(u'<', from);
        if (at < 0)
            return -1;
        if (isMetaOpening(text, at))
            return at;
        from = at + 1;
    }
    return -1;
}

} // namespace

int MetaTagStore::scanMetaTags(const QString &text, const QString &url, ScanForm form)
{
    m_pageTags.clear();
    const QString page = titleToMetaTag(text);
    const QStringView view(page);
    const qsizetype siteCountBefore = m_siteTags.size();
    for (qsizetype at = nextMetaOpening(view, 0); at >= 0;) {
        const qsizetype close = view.indexOf(u'>', at);
        const qsizetype end = close >= 0 ? close + 1 : view.size();
        const QStringView tagText = view.sliced(at, end - at);
        MetaEntry entry;
        entry.name = tagAttributeValue(tagText, u"name");
        if (!entry.name.isEmpty()) {
            entry.tagText = tagText.toString();
            entry.content = tagAttributeValue(tagText, u"content");
            entry.pageUrl = url;
            if (!isKnownTag(entry))
                keep(std::move(entry), form);
        }
        at = nextMetaOpening(view, end);
    }
    return int(m_siteTags.size() - siteCountBefore);
}

void MetaTagStore::keep(MetaEntry entry, ScanForm form)
{
    if (form == ScanForm::Harvest) {
        entry.sequence = int(m_harvestTags.size() + 1);
        m_harvestKeys.insert(knownTagKey(entry));
        m_pageTags.append(entry);
        m_harvestTags.append(std::move(entry));
    } else {
        entry.sequence = int(m_harvestTags.size());
        m_pageTags.append(entry);
        m_siteTags.append(std::move(entry));
    }
}

bool MetaTagStore::isKnownTag(const MetaEntry &entry) const
{
    return m_harvestKeys.contains(knownTagKey(entry));
}

void MetaTagStore::clearHarvest()
{
    m_harvestTags.clear();
    m_harvestKeys.clear();
}

void MetaTagStore::clearSite()
{
    m_siteTags.clear();
}

} // namespace qm::web
