#include "metatagstore.h"

#include "metatagparser.h"
#include "titledpage.h"

namespace qm::web {

namespace {

// Name and content, case folded, joined so that no two different pairs share a key.
QString knownTagKey(const MetaEntry &entry)
{
    return QString::number(entry.name.size()) + u':' + entry.name.toCaseFolded() +
           entry.content.toCaseFolded();
}

} // namespace

int MetaTagStore::scanMetaTags(const QString &text, const QString &url, ScanForm form)
{
    m_pageTags.clear();
    const TitledPage page(text);
    const qsizetype siteCountBefore = m_siteTags.size();
    QString scratch;
    for (qsizetype at = page.nextMetaOpening(0); at >= 0;) {
        const qsizetype close = page.indexOf(u'>', at);
        const qsizetype end = close >= 0 ? close + 1 : page.size();
        const QStringView tagText = page.slice(at, end, scratch);
        MetaEntry entry;
        entry.name = tagAttributeValue(tagText, u"name");
        if (!entry.name.isEmpty()) {
            entry.tagText = tagText.toString();
            entry.content = tagAttributeValue(tagText, u"content");
            entry.pageUrl = url;
            if (!isKnownTag(entry))
                keep(std::move(entry), form);
        }
        at = page.nextMetaOpening(end);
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
