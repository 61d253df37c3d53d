/*
 * Draws a QComboBox with a flat border of its own, raised while the mouse is over it or its list
 * is open. The style number decides whether the box is editable. applyStyle switches it with
 * signals blocked, clears the selection and the typed text, and pins the height. paintEvent lets
 * the style draw the field without a frame, then draws one of the three borders that look() picks.
 */
#include "gui/common/flatcombobox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace qm::gui {

FlatComboBox::FlatComboBox(QWidget *parent) : QComboBox(parent)
{
    // Hover tracking makes the widget get enter and leave events, which repaint the border.
    setAttribute(Qt::WA_Hover);
    // The control always has the height of one combo box.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyStyle();
}

void FlatComboBox::setComboStyle(int style)
{
    // Values outside 0..2 are ignored, and the current style and contents stay as they are.
    if (style < kDropDownCombo || style > kDropDownList)
        return;
    m_style = style;
    applyStyle();
}

void FlatComboBox::applyStyle()
{
    // Clearing the index and the text emits no change signals. The earlier blocked state is
    // restored, so a caller that had blocked signals keeps them blocked.
    const bool wasBlocked = blockSignals(true);
    setEditable(m_style != kDropDownList);
    if (isEditable()) {
        // The program adds typed texts itself (the address box lists each one it opens).
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->clear();
    }
    // Index -1 shows no item, so every switch starts blank.
    setCurrentIndex(-1);
    blockSignals(wasBlocked);
    // The fixed height is taken again from the size hint for the new editability.
    keepComboHeight();
    update();
}

void FlatComboBox::keepComboHeight()
{
    setFixedHeight(QComboBox::sizeHint().height());
}

void FlatComboBox::setListIndex(int index)
{
    // An empty list keeps index -1 whatever index is asked for.
    if (count() == 0)
        return;
    setCurrentIndex(index);
}

FlatComboBox::Look FlatComboBox::look() const
{
    // The mouse over the box raises it, also while it is disabled.
    if (underMouse())
        return Look::Hot;
    // This is reached only when the mouse is outside, so a hovered disabled box still looks Hot.
    if (!isEnabled())
        return Look::Disabled;
    // An open list keeps the border it had when it dropped down: raised by the click.
    return view()->isVisible() ? Look::Hot : Look::Normal;
}

void FlatComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const Look current = look();
    const QPalette &pal = palette();
    const QRect area = rect();

    // Field background and the current text/arrow come from the style, without its border.
    painter.fillRect(area, isEnabled() ? pal.color(QPalette::Base) : pal.color(QPalette::Window));
    // With frame and hover cleared, the style draws only the field, the text and the arrow. The
    // borders below are drawn by hand.
    option.frame = false;
    option.state &= ~QStyle::State_MouseOver;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // An editable box shows its text in its line edit, so only a list box needs the label drawn.
    if (!isEditable())
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);

    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Mid);
    const QColor light = pal.color(QPalette::Light);
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // Draws a one-pixel rectangle with its top and left edges in one colour and its bottom and
    // right edges in the other.
    auto frame = [&painter](QRect r, const QColor &topLeft, const QColor &bottomRight) {
        r.adjust(0, 0, -1, -1);
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    // Normal paints both outer rings in the button colour, so the box looks flat. Hot paints the
    // outer rings dark on the top and left and lighter on the bottom and right, and raises the
    // arrow. Disabled draws no arrow frame.
    switch (current) {
    case Look::Normal:
        frame(area, face, face);
        frame(area.adjusted(1, 1, -1, -1), face, face);
        frame(arrow, light, light);
        break;
    case Look::Hot:
        frame(area, shadow, light);
        frame(area.adjusted(1, 1, -1, -1), shadow.darker(120), face);
        frame(arrow, light, shadow);
        break;
    case Look::Disabled:
        frame(area, face, face);
        frame(area.adjusted(1, 1, -1, -1), light, light);
        break;
    }
}

void FlatComboBox::enterEvent(QEnterEvent *event)
{
    QComboBox::enterEvent(event);
    update();
}

void FlatComboBox::leaveEvent(QEvent *event)
{
    QComboBox::leaveEvent(event);
    update();
}

void FlatComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
    // A font or style change alters the size hint, so the fixed height is taken again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        keepComboHeight();
}

} // namespace qm::gui
