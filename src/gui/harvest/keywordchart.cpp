#include "gui/harvest/keywordchart.h"

#include "gui/common/chartscale.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QHorizontalBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace qm::gui {

namespace {

constexpr int kChartFrameHeight = 70;
constexpr int kBarHeight = 22;
constexpr int kMostTicks = 5;
const QColor kBarColour(0x00, 0x00, 0xC0);
const QColor kChosenColour(0xE0, 0x70, 0x00);

} // namespace

QString KeywordChart::axisLabel(const QString &keyword)
{
    if (keyword.isEmpty())
        return QStringLiteral("\"\"");
    if (keyword.size() <= kLongestLabel)
        return keyword;
    // Cut in the middle: phrases that begin alike still differ at their ends.
    const qsizetype head = kLongestLabel / 2;
    const qsizetype tail = kLongestLabel - 1 - head;
    return keyword.left(head) + QChar(0x2026) + keyword.right(tail);
}

KeywordChart::KeywordChart(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("chtKeywords"));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
}

void KeywordChart::setGridRows(const QList<QStringList> &gridRows)
{
    setBars(keywordBars(gridRows));
}

void KeywordChart::setBars(const QList<KeywordBar> &bars)
{
    m_bars = bars;
    draw();
}

void KeywordChart::setChosenKeyword(const QString &keyword)
{
    m_chosen = keyword;
    m_hasChosen = true;
    draw();
}

int KeywordChart::chosenBar() const
{
    if (!m_hasChosen)
        return -1;
    const auto at = std::find_if(m_shown.cbegin(), m_shown.cend(),
                                 [this](const KeywordBar &bar) { return bar.keyword == m_chosen; });
    return at == m_shown.cend() ? -1 : int(at - m_shown.cbegin());
}

QList<KeywordBar> KeywordChart::barsToShow() const
{
    QList<KeywordBar> shown = m_bars.mid(0, kMostBars);
    if (m_hasChosen) {
        const auto isChosen = [this](const KeywordBar &bar) {
            return bar.keyword == m_chosen;
        };
        const auto chosen = std::find_if(m_bars.cbegin(), m_bars.cend(), isChosen);
        if (chosen != m_bars.cend() && std::none_of(shown.cbegin(), shown.cend(), isChosen))
            shown.append(*chosen);
    }
    return shown;
}

QStringList KeywordChart::axisLabels() const
{
    // The axis drops a repeated name (two long keywords cut alike): an invisible mark keeps
    // each one apart.
    QStringList labels;
    for (const KeywordBar &bar : m_shown) {
        QString label = axisLabel(bar.keyword);
        while (labels.contains(label))
            label += QChar(0x200B);
        labels.append(label);
    }
    return labels;
}

QString KeywordChart::barToolTip(int shownIndex) const
{
    if (shownIndex < 0 || shownIndex >= m_shown.size())
        return {};
    const KeywordBar &bar = m_shown.at(shownIndex);
    return bar.keyword + QStringLiteral(": ") + QString::number(bar.total);
}

void KeywordChart::showBarTip(bool hovered, int setIndex)
{
    // The set holds the bars bottom first.
    const int shownIndex = int(m_shown.size()) - 1 - setIndex;
    if (hovered)
        QToolTip::showText(QCursor::pos(), barToolTip(shownIndex), this);
    else
        QToolTip::hideText();
}

void KeywordChart::draw()
{
    m_shown = barsToShow();
    auto *drawing = new QChart;
    drawing->legend()->hide();
    drawing->setMargins(QMargins(2, 2, 2, 2));
    drawing->setBackgroundRoundness(0);

    m_set = new QBarSet(QStringLiteral("Total appears in metatags:"));
    m_set->setColor(kBarColour);
    m_set->setSelectedColor(kChosenColour);
    m_set->setLabelColor(Qt::white);
    // A horizontal chart draws its first category at the bottom: the top bar goes last.
    QStringList categories = axisLabels();
    std::reverse(categories.begin(), categories.end());
    for (auto bar = m_shown.crbegin(); bar != m_shown.crend(); ++bar)
        *m_set << bar->total;
    if (const int chosen = chosenBar(); chosen >= 0)
        m_set->selectBar(int(m_shown.size()) - 1 - chosen);
    connect(m_set, &QBarSet::hovered, this, &KeywordChart::showBarTip);
    auto *series = new QHorizontalBarSeries;
    series->append(m_set);
    series->setBarWidth(0.75);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    drawing->addSeries(series);

    auto *keywordsAxis = new QBarCategoryAxis;
    keywordsAxis->append(categories);
    // Names are cut to a readable length already; the axis must not cut them to nothing.
    keywordsAxis->setTruncateLabels(false);
    drawing->addAxis(keywordsAxis, Qt::AlignLeft);
    series->attachAxis(keywordsAxis);

    const double largest = m_bars.isEmpty() ? 0.0 : m_bars.first().total;
    auto *countAxis = new QValueAxis;
    countAxis->setLabelFormat(QStringLiteral("%d"));
    applyScale(*countAxis, roundScale(largest, kMostTicks, true));
    drawing->addAxis(countAxis, Qt::AlignBottom);
    series->attachAxis(countAxis);

    fitHeight();
    QChart *old = chart();
    setChart(drawing);
    delete old;
}

void KeywordChart::fitHeight()
{
    // Each bar keeps a readable height; many keywords scroll.
    const int wanted = kChartFrameHeight + kBarHeight * int(std::max<qsizetype>(1, m_shown.size()));
    setMinimumHeight(wanted);
    // The height the scroller will give, taken now: the new chart is laid out once, at its
    // size, instead of again when the scroller gets round to it.
    if (const QWidget *scroller = parentWidget())
        resize(width(), std::max(wanted, scroller->height()));
}

} // namespace qm::gui
