#include "gui/shell/elidedlabel.h"

#include <QResizeEvent>

#include <algorithm>

namespace qm::gui {

namespace {

// Room for an ellipsis and a few letters: what the label asks for at least.
constexpr int kShortestLetters = 4;

} // namespace

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setToolTip(text);
    showFitting();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(QString(kShortestLetters, u'M')) +
                      margins.left() + margins.right() + 2 * frameWidth();
    return {width, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(m_fullText) + margins.left() +
                      margins.right() + 2 * frameWidth();
    return {std::max(width, minimumSizeHint().width()), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showFitting();
}

void ElidedLabel::showFitting()
{
    // A framed label with no indent of its own indents by half an "x" (as QLabel draws it).
    const int margin = indent() >= 0      ? indent()
                       : frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2
                                          : 0;
    const int room = std::max(0, contentsRect().width() - 2 * margin);
    QLabel::setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, room));
}

} // namespace qm::gui
