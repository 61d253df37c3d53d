/*
 * Implements a status bar made of five labelled panels kept in a map by upper-case key. The
 * constructor adds the panels, fills the date and time panels, and starts a one-second timer that
 * refreshes them. Text is set and read by key. Mouse releases on the clickable panels come through
 * the event filter and are turned into panelClicked with the panel's stored key.
 */
#include "gui/shell/statuspanels.h"

#include "gui/shell/elidedlabel.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

namespace qm::gui {

StatusPanels::StatusPanels(QWidget *parent) : QStatusBar(parent), m_clock(new QTimer(this))
{
    setObjectName(QStringLiteral("Estado"));
    setSizeGripEnabled(true);
    // Panels with stretch above zero share the bar's left part in a 3:3:1 ratio; stretch 0 puts a
    // panel on the right as a permanent widget.
    addPanel(QStringLiteral("ESTADO"), false, 3);
    addPanel(QStringLiteral("Lumbra"), true, 3);
    addPanel(QStringLiteral("WEB"), true, 1);
    addPanel(dateKey(), false, 0);
    addPanel(timeKey(), false, 0);
    // Called once before the timer starts so the date and time panels are not blank for the first
    // second; it must come after the two clock panels exist, since setPanelText skips unknown
    // keys.
    showClock();
    // The clock panels follow the wall clock.
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &StatusPanels::showClock);
    m_clock->start();
}

ElidedLabel *StatusPanels::addPanel(const QString &key, bool clickable, int stretch)
{
    auto *label = new ElidedLabel(this);
    label->setObjectName(QStringLiteral("Estado_") + key);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(4, 0, 4, 0);
    if (clickable) {
        label->setCursor(Qt::PointingHandCursor);
        // Only clickable panels get the filter, so only "Lumbra" and "WEB" can produce
        // panelClicked from the mouse.
        label->installEventFilter(this);
    }
    if (stretch > 0) {
        addWidget(label, stretch);
    } else {
        // The clock panels are short and keep their text's width.
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        addPermanentWidget(label);
    }
    // Keys are stored upper-cased and panel() upper-cases its argument, so "web", "Web" and "WEB"
    // all find the same label.
    m_panels.insert(key.toUpper(), label);
    return label;
}

ElidedLabel *StatusPanels::panel(const QString &key) const
{
    return m_panels.value(key.toUpper());
}

void StatusPanels::setPanelText(const QString &key, const QString &text)
{
    if (ElidedLabel *label = panel(key))
        label->setFullText(text);
}

QString StatusPanels::panelText(const QString &key) const
{
    const ElidedLabel *label = panel(key);
    return label ? label->fullText() : QString();
}

void StatusPanels::clickPanel(const QString &key)
{
    // Emits the key exactly as passed: clickPanel("web") emits "web", while a mouse click emits
    // the stored "WEB".
    if (panel(key))
        emit panelClicked(key);
}

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Linear search of the map to find the key of the label that was released on; non-left
            // buttons never reach it.
            for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
                if (it.value() == watched) {
                    clickPanel(it.key());
                    break;
                }
            }
        }
    }
    // The release is not consumed, so the label still gets its normal handling.
    return QStatusBar::eventFilter(watched, event);
}

void StatusPanels::showClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    setPanelText(dateKey(), locale.toString(now.date(), QLocale::ShortFormat));
    setPanelText(timeKey(), locale.toString(now.time(), QLocale::ShortFormat));
}

} // namespace qm::gui
