#pragma once

#include "history/auditbrowse.h"

#include <QChartView>

namespace qm::gui {

// A small bar chart of counts under a title: one bar a label, its count beside the label.
class CountChart : public QChartView
{
    Q_OBJECT
public:
    explicit CountChart(const QString &title, QWidget *parent = nullptr);

    void setBars(const QList<history::CountBar> &bars);
    const QList<history::CountBar> &bars() const { return m_bars; }

private:
    QString m_title;
    QList<history::CountBar> m_bars;
};

} // namespace qm::gui
