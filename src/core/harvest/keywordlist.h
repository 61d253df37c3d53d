#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

namespace qm::harvest {

// One row of the keyword list: the keyword with its "Percent" and "Appears" texts.
struct KeywordRow
{
    QString keyword;
    QString percent;
    QString appears;
    bool selected = false;

    friend bool operator==(const KeywordRow &, const KeywordRow &) = default;
};

// Figures for the row of a keyword.
struct KeywordFigures
{
    QString keyword;
    QString percent;
    QString appears;
};

// The keyword list of the harvest and the caption of its frame. Rows are keyed by their
// keyword with letter case ignored, so a keyword has at most one row.
class KeywordList : public QObject
{
    Q_OBJECT
public:
    enum Column
    {
        KeywordColumn = 0,
        PercentColumn = 1,
        AppearsColumn = 2
    };
    static constexpr int kColumnCount = 3;
    static QStringList columnTitles();
    static QString initialCaption() { return QStringLiteral("Spider Results"); }

    explicit KeywordList(QObject *parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    const KeywordRow &row(int index) const { return m_rows.at(index); }
    const QList<KeywordRow> &rows() const { return m_rows; }
    QList<KeywordRow> selectedRows() const;
    // The row holding that keyword (letter case ignored), or -1.
    int rowOf(const QString &keyword) const;
    static QString cell(const KeywordRow &row, int column);

    // Adds a row with "1" as "Appears" and an empty "Percent". A keyword that has a row
    // already (and the empty keyword) adds nothing and gives false.
    bool addKeyword(const QString &keyword);
    // Writes the figures into the keyword's row; false when the keyword has no row.
    bool setFigures(const QString &keyword, const QString &percent, const QString &appears);
    // The same for many keywords at once, told as one change; keywords without a row are
    // passed over.
    void setFiguresOf(const QList<KeywordFigures> &figures);

    QString caption() const { return m_caption; }
    // The end-of-run totals: the caption becomes the sum of "Appears" and " keywords stolen".
    void sumAppearances();
    // Each row's share of the caption's total, at most three decimals, in shortest form.
    void recalcPercents(const QLocale &locale = QLocale());

    void setSelected(int index, bool selected);
    void selectAll();
    void unselectAll();
    // Whether the view shows the selection also without focus; set by selectAll.
    bool showsSelectionAlways() const { return m_showSelectionAlways; }
    // Removes the selected rows, then sets the caption to the number of rows left.
    void clearSelected();
    // The caption for what the list holds now: "Spider Results" when empty, else the number
    // of rows and " keywords" (a run's totals are worked out again when it ends).
    void resetCaption();

    // Sorts by the column's text; the list keeps one order for all columns and every call
    // flips it first, so the first call sorts ascending.
    void sortByColumn(int column);
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Removes every row; the caption stays.
    void clear();

signals:
    void rowsInserted(int first, int last);
    void rowChanged(int index);
    void rowsChanged(int first, int last);
    void rowsReset();
    void selectionChanged();
    void captionChanged(const QString &caption);

private:
    void setCaption(const QString &caption);
    void rebuildIndex();

    QList<KeywordRow> m_rows;
    QHash<QString, int> m_rowByKey;
    QString m_caption = initialCaption();
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder; // flipped before the first sort
    bool m_showSelectionAlways = false;
};

} // namespace qm::harvest
