#pragma once

#include "gui/harvest/keywordbars.h"

#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>

class QBarSet;

namespace qm::gui {

// A horizontal bar chart of the keywords' total appearances, the largest at the top, named by
// the keywords themselves, with whole-number ticks. Only the largest bars are drawn (a chart
// of thousands of bars can be neither drawn quickly nor read); the chosen keyword is always
// drawn, in its own colour.
class KeywordChart : public QChartView
{
    Q_OBJECT
public:
    static constexpr int kMostBars = 40;
    static constexpr int kLongestLabel = 30; // characters before a name is cut

    explicit KeywordChart(QWidget *parent = nullptr);

    // Draws the bars of the grid's rows; the chart grows in height with the number of bars.
    void setGridRows(const QList<QStringList> &gridRows);
    // The same with the bars worked out already (keywordBars).
    void setBars(const QList<KeywordBar> &bars);
    // Every keyword's bar, largest first, drawn or not.
    const QList<KeywordBar> &bars() const { return m_bars; }
    // The bars drawn, top first.
    const QList<KeywordBar> &shownBars() const { return m_shown; }

    // Marks the keyword's bar (letter case as given); an empty keyword marks the empty one.
    void setChosenKeyword(const QString &keyword);
    QString chosenKeyword() const { return m_chosen; }
    // The position of the marked bar among the drawn bars, top first, or -1.
    int chosenBar() const;

    // The names on the keyword axis, top first.
    QStringList axisLabels() const;
    // The text of a bar's tool tip: the whole keyword and its total.
    QString barToolTip(int shownIndex) const;

    // How a keyword is named on the chart's axis: the empty keyword needs a visible name, and
    // a long one is cut in the middle to kLongestLabel characters (the bar's tip says it whole).
    static QString axisLabel(const QString &keyword);

private:
    void draw();
    void fitHeight();
    QList<KeywordBar> barsToShow() const;
    void showBarTip(bool hovered, int setIndex);

    QList<KeywordBar> m_bars;
    QList<KeywordBar> m_shown;
    QString m_chosen;
    bool m_hasChosen = false;
    QBarSet *m_set = nullptr;
};

} // namespace qm::gui
