#pragma once

#include <QString>

namespace qm::web {

// One meta tag found on a page.
struct MetaEntry
{
    // In the harvest's list, the record's own 1-based position there; the page list's copy
    // carries the same number. Not used in the site list.
    int sequence = 0;
    QString tagText; // the whole tag as it stands in the page, "<meta" to ">" inclusive
    QString name;    // the name attribute's value, never empty
    QString content; // the content attribute's value, empty when the tag has none
    QString pageUrl; // the page address as the caller passed it

    friend bool operator==(const MetaEntry &, const MetaEntry &) = default;
};

} // namespace qm::web
