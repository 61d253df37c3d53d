/*
 * Reads a page's meta tags into entries and files them in the harvest, page or site list.
 * readMetaTags finds each tag with a name attribute. keepAll stamps the page address on each one,
 * skips any whose name and content the harvest key set already holds, and hands the rest to keep.
 * Only the harvest form adds keys, so that set filters both forms.
 */
#include "metatagstore.h"

#include "metatagparser.h"
#include "titledpage.h"

namespace qm::web {

namespace {

// Name and content, case folded, joined so that no two different pairs share a key.
QString knownTagKey(const MetaEntry &entry)
{
    // The name's length comes first: name "ab" with content "c" gives "2:abc", while name "a" with
    // content "bc" gives "1:abc".
    return QString::number(entry.name.size()) + u':' + entry.name.toCaseFolded() +
           entry.content.toCaseFolded();
}

} // namespace

QList<MetaEntry> MetaTagStore::readMetaTags(const QString &text)
{
    QList<MetaEntry> entries;
    const TitledPage page(text);
    QString scratch;
    for (qsizetype at = page.nextMetaOpening(0); at >= 0;) {
        const qsizetype close = page.indexOf(u'>', at);
        // A tag with no closing ">" runs to the end of the page.
        const qsizetype end = close >= 0 ? close + 1 : page.size();
        const QStringView tagText = page.slice(at, end, scratch);
        MetaEntry entry;
        entry.name = tagAttributeValue(tagText, u"name");
        // A tag without a name attribute is dropped, but the search still resumes past its end.
        if (!entry.name.isEmpty()) {
            entry.tagText = tagText.toString();
            entry.content = tagAttributeValue(tagText, u"content");
            entries.append(std::move(entry));
        }
        at = page.nextMetaOpening(end);
    }
    return entries;
}

int MetaTagStore::scanMetaTags(const QString &text, const QString &url, ScanForm form)
{
    return keepAll(readMetaTags(text), url, form);
}

int MetaTagStore::addSiteTags(const QList<MetaEntry> &entries, const QString &url)
{
    return keepAll(entries, url, ScanForm::Site);
}

int MetaTagStore::keepAll(QList<MetaEntry> entries, const QString &url, ScanForm form)
{
    m_pageTags.clear();
    const qsizetype siteCountBefore = m_siteTags.size();
    for (MetaEntry &entry : entries) {
        entry.pageUrl = url;
        // This is checked for each entry in turn, so in the harvest form a repeat later on the
        // same page is dropped once the first has added its key.
        if (!isKnownTag(entry))
            keep(std::move(entry), form);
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
