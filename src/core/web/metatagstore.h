#pragma once

#include "metaentry.h"

#include <QList>
#include <QSet>
#include <QString>

namespace qm::web {

// The harvest's meta tag lists and the scanner that fills them. The harvest list keeps every
// tag the spider runs found, the page list the tags kept from the page scanned last, the site
// list every tag the site crawl found. A tag is kept only when the harvest list holds no tag
// with the same name and content (letter case ignored), in the site form too.
class MetaTagStore
{
public:
    enum class ScanForm
    {
        Harvest,
        Site
    };

    const QList<MetaEntry> &harvestTags() const { return m_harvestTags; }
    const QList<MetaEntry> &pageTags() const { return m_pageTags; }
    const QList<MetaEntry> &siteTags() const { return m_siteTags; }

    // Scans one page whole, whatever its length: its title becomes a "Title" tag, then every
    // "<meta" tag with a non-empty name attribute that is not known yet is kept. Empties the
    // page list first. Returns how many tags this call added to the site list (0 in the
    // harvest form).
    int scanMetaTags(const QString &text, const QString &url, ScanForm form);

    // The tags scanMetaTags finds on a page, in order, with no page address and before the
    // test against the harvest list: a page read once can be listed again under another
    // address through addSiteTags.
    static QList<MetaEntry> readMetaTags(const QString &text);
    // Keeps entries in the site list as scanMetaTags does in its site form, with url as their
    // page address; returns how many it kept.
    int addSiteTags(const QList<MetaEntry> &entries, const QString &url);

    // Whether the harvest list holds a tag with the entry's name and content, case ignored.
    bool isKnownTag(const MetaEntry &entry) const;

    void clearHarvest();
    void clearSite();

private:
    int keepAll(QList<MetaEntry> entries, const QString &url, ScanForm form);
    void keep(MetaEntry entry, ScanForm form);

    QList<MetaEntry> m_harvestTags;
    QList<MetaEntry> m_pageTags;
    QList<MetaEntry> m_siteTags;
    QSet<QString> m_harvestKeys; // name and content of every harvest tag, case folded
};

} // namespace qm::web
