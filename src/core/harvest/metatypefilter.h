#pragma once

#include <array>
#include <QList>
#include <QString>

namespace qm::harvest {

// One check box of the meta type filter.
struct MetaTypeBox
{
    QString caption;
    bool checkedAtStart = false;
    QString tag; // "1337" marks the box that stands for every other name
};

inline constexpr int kMetaTypeBoxCount = 9;
inline constexpr int kOtherMetaTagsIndex = 8;
inline const QString kOtherMetaTagsTag = QStringLiteral("1337");

// The nine boxes in order: eight named types, then "Other metatags:".
const std::array<MetaTypeBox, kMetaTypeBoxCount> &metaTypeBoxes();

// Which kinds of meta tags the meta tag list shows: the boxes' checked states and the filter
// text that narrows "Other metatags:".
class MetaTypeFilter
{
public:
    MetaTypeFilter(); // the boxes as they start

    bool isChecked(int index) const { return m_checked.at(index); }
    void setChecked(int index, bool checked) { m_checked.at(index) = checked; }
    const QString &filterText() const { return m_filterText; }
    void setFilterText(const QString &text) { m_filterText = text; }

    // Whether tags of this name pass: a checked named box whose caption is the name, or the
    // checked "Other metatags:" box for a name that is no named type and begins with the
    // filter text (any name when the filter text is empty). Letter case ignored.
    bool filterMatch(const QString &tagName) const;

    friend bool operator==(const MetaTypeFilter &, const MetaTypeFilter &) = default;

private:
    std::array<bool, kMetaTypeBoxCount> m_checked{};
    QString m_filterText;
};

// Whether the name is one of the named types, letter case ignored; check states play no part.
bool isDefaultTag(const QString &tagName);

} // namespace qm::harvest
