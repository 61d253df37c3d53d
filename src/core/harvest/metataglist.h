#pragma once

#include "metatypefilter.h"
#include "web/metaentry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qm::harvest {

// One row of the meta tag list.
struct MetaTagRow
{
    QString name;
    QString content;
    QString appears; // "1" when listed; keyword matching writes its count here
    QString share;   // keyword matching's share of all counted occurrences

    friend bool operator==(const MetaTagRow &, const MetaTagRow &) = default;
};

// The meta tag list of the harvest: one row per kept tag that is no keywords tag and passes
// the meta type filter. A change of the filter rebuilds it from the whole harvest.
class MetaTagList : public QObject
{
    Q_OBJECT
public:
    enum Column
    {
        TypeColumn = 0,
        ContentColumn = 1,
        AppearsColumn = 2,
        ShareColumn = 3
    };
    static constexpr int kColumnCount = 4;
    static QStringList columnTitles();

    explicit MetaTagList(QObject *parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    const MetaTagRow &row(int index) const { return m_rows.at(index); }
    const QList<MetaTagRow> &rows() const { return m_rows; }
    static QString cell(const MetaTagRow &row, int column);

    const MetaTypeFilter &filter() const { return m_filter; }

    // Adds the tags of the page scanned last (the page list), as a run does after each page.
    void addPageTags(const QList<qm::web::MetaEntry> &pageTags);
    // Removes every row and lists the whole harvest anew with the current filter.
    void rebuild(const QList<qm::web::MetaEntry> &harvestTags);
    // A new filter, then the rebuild a check box click or a filter text change makes.
    void applyFilter(const MetaTypeFilter &filter, const QList<qm::web::MetaEntry> &harvestTags);

    // Keyword matching writes its counts and shares here.
    void setAppears(int index, const QString &appears);
    void setShare(int index, const QString &share);

    // Sorts by the column's text; one order for all columns, flipped by every call.
    void sortByColumn(int column);
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    void clear();

signals:
    void rowsInserted(int first, int last);
    void rowChanged(int index);
    void rowsReset();

private:
    void append(const QList<qm::web::MetaEntry> &tags);

    QList<MetaTagRow> m_rows;
    MetaTypeFilter m_filter;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder; // flipped before the first sort
};

} // namespace qm::harvest
