#pragma once

#include "sitemapreader.h"

#include "store/saveresult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::sitemap {

// One file of a written sitemap.
struct SitemapOutputFile
{
    QString path;
    QByteArray contents;
};

// The files that list addresses: a single urlset at path when they fit the limits, else an
// index at path naming child urlsets "NAME-1.xml", "NAME-2.xml"... beside it. The index names
// each child by its address under siteRoot (the site's "scheme://host/"), where the files are
// meant to be put.
QList<SitemapOutputFile> sitemapFiles(const QString &path, const QStringList &addresses,
                                      const QString &siteRoot, const SitemapLimits &limits = {});

// Writes those files, the children before the index; the first failure ends it and says why.
qm::store::SaveResult saveSitemap(const QString &path, const QStringList &addresses,
                                  const QString &siteRoot, const SitemapLimits &limits = {});

} // namespace qm::sitemap
