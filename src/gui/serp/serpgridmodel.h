#pragma once

#include "serp/serpgrids.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

namespace qm::gui {

// Shows the rows of a SERP grid: the first fixedRows rows become the column headings (one
// line each), the others the body. The rows are kept here as the core wrote them, so saving
// and copying read exactly what the user sees.
class SerpGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    SerpGridModel(int columns, int fixedRows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Every row, headings first.
    const serp::GridRows &rows() const { return m_rows; }
    void setRows(const serp::GridRows &rows);
    void appendRows(const serp::GridRows &rows);

    // The text of a body cell.
    QString cellText(int row, int column) const;

    // Text colour of the headings and of the first column (none: the palette's).
    void setHeadingColour(const QColor &colour) { m_headingColour = colour; }
    void setFirstColumnColour(const QColor &colour) { m_firstColumnColour = colour; }
    // Alignment of one column; the others are centred.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;
    void setBoldHeadings(bool bold) { m_boldHeadings = bold; }
    QColor headingColour() const { return m_headingColour; }

private:
    const serp::GridRow &bodyRow(int row) const { return m_rows.at(m_fixedRows + row); }

    serp::GridRows m_rows;
    int m_columns;
    int m_fixedRows;
    QColor m_headingColour;
    QColor m_firstColumnColour;
    QHash<int, Qt::Alignment> m_alignments;
    bool m_boldHeadings = false;
};

// The program's colour values of the grids' marked rows.
QColor rangeLabelBackground(); // cyan
QColor rangeEndBackground();   // light yellow
QColor resumeDividerBackground();

} // namespace qm::gui
