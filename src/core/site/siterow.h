#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace qm::site {

// One row of the site analysis result list: a meta tag of a page, or a separator row
// before a level (empty name and address, the level's caption as content).
struct SiteRow
{
    QString name;
    QString content;
    QString url;

    static SiteRow separator(const QString &caption) { return {QString(), caption, QString()}; }
    bool isSeparator() const { return name.isEmpty() && url.isEmpty(); }

    friend bool operator==(const SiteRow &, const SiteRow &) = default;
};

using SiteRows = QList<SiteRow>;

} // namespace qm::site

Q_DECLARE_METATYPE(qm::site::SiteRow)
Q_DECLARE_METATYPE(qm::site::SiteRows)
