/*
 * Turns a left-button drag into dragged() signals. A press records the pointer's screen x, each
 * move emits the difference from the last x and then records the new one, and a release ends the
 * drag.
 */
#include "gui/shell/panelgrip.h"

#include <QMouseEvent>

namespace qm::gui {

PanelGrip::PanelGrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gripLeftPanel"));
    setCursor(Qt::SplitHCursor);
    setFixedWidth(kWidth);
    setToolTip(tr("Drag to widen the left panel"));
}

void PanelGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_lastX = event->globalPosition().toPoint().x();
    event->accept();
}

void PanelGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    const int x = event->globalPosition().toPoint().x();
    // Example: press at x 200, move to 212 gives dragged(12), then move to 205 gives dragged(-7).
    if (x != m_lastX)
        emit dragged(x - m_lastX);
    m_lastX = x;
    event->accept();
}

void PanelGrip::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace qm::gui
