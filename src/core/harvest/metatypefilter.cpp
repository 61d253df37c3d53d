/*
 * Holds the nine meta type boxes in one static table and uses it to decide which tag names the
 * meta tag list shows. The box whose tag is kOtherMetaTagsTag stands for every name that no other
 * box names. isDefaultTag checks a name against the other eight captions and ignores the check
 * states.
 */
#include "metatypefilter.h"

namespace qm::harvest {

const std::array<MetaTypeBox, kMetaTypeBoxCount> &metaTypeBoxes()
{
    // The order of this table gives the box indices used by isChecked, setChecked and
    // kOtherMetaTagsIndex. Only Title and Description start checked.
    static const std::array<MetaTypeBox, kMetaTypeBoxCount> boxes{{
        {QStringLiteral("Title"), true, {}},
        {QStringLiteral("Author"), false, {}},
        {QStringLiteral("Rating"), false, {}},
        {QStringLiteral("Abstract"), false, {}},
        {QStringLiteral("Language"), false, {}},
        {QStringLiteral("Generator"), false, {}},
        {QStringLiteral("Classification"), false, {}},
        {QStringLiteral("Description"), true, {}},
        {QStringLiteral("Other metatags:"), false, kOtherMetaTagsTag},
    }};
    return boxes;
}

MetaTypeFilter::MetaTypeFilter()
{
    // m_checked starts all false from its initializer, and this loop copies each box's start state
    // into it.
    for (int i = 0; i < kMetaTypeBoxCount; ++i)
        m_checked.at(i) = metaTypeBoxes().at(i).checkedAtStart;
}

bool MetaTypeFilter::filterMatch(const QString &tagName) const
{
    // Boxes are tried in order and the first checked match returns true. A name that matches no
    // checked box fails.
    for (int i = 0; i < kMetaTypeBoxCount; ++i) {
        if (!m_checked.at(i))
            continue;
        const MetaTypeBox &box = metaTypeBoxes().at(i);
        if (box.tag == kOtherMetaTagsTag) {
            // For example, with the filter text "og", "og:title" passes through this box, but
            // "Title" does not, because it is a named type, even when the Title box is unchecked.
            if (!isDefaultTag(tagName) &&
                (m_filterText.isEmpty() || tagName.startsWith(m_filterText, Qt::CaseInsensitive)))
                return true;
        } else if (box.caption.compare(tagName, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool isDefaultTag(const QString &tagName)
{
    for (const MetaTypeBox &box : metaTypeBoxes()) {
        if (box.tag != kOtherMetaTagsTag && box.caption.compare(tagName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace qm::harvest
