#pragma once

#include <QLabel>

namespace qm::gui {

// A one-line label that never asks for the width of its text: it shows as much as fits, ends
// cut text with an ellipsis and keeps the whole text in its tool tip. A long text (a hovered
// link's address) therefore cannot widen the window that holds it.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    // Whether the shown text is cut.
    bool isElided() const { return text() != m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFitting();

    QString m_fullText;
};

} // namespace qm::gui
