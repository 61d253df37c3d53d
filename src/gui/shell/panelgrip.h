#pragma once

#include <QWidget>

namespace qm::gui {

// The thin bar between the left panel and the browser: dragging it asks for the panel to be
// that many pixels wider (or narrower).
class PanelGrip : public QWidget
{
    Q_OBJECT
public:
    explicit PanelGrip(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kWidth, 0}; }

signals:
    void dragged(int pixels);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static constexpr int kWidth = 5;
    bool m_dragging = false;
    int m_lastX = 0;
};

} // namespace qm::gui
