#include "gui/common/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qm::gui {

namespace {

QRect freeArea(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The platform's word on the frame is fresh; the widget's copy of it follows only on moves.
QMargins marginsOf(const QWidget *window)
{
    if (const QWindow *handle = window->windowHandle(); handle && handle->isVisible())
        return handle->frameMargins();
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

// The window's own frame once the window manager gave it one, else the likely one.
QMargins frameMargins(const QWidget *window, const QWidget *framed)
{
    const QMargins own = marginsOf(window);
    if (!own.isNull() || !framed)
        return own;
    return marginsOf(framed);
}

// Placing a window by its inside holds on every window manager at once; a frame position
// counts as the inside's until the frame is known, which would lift the title bar off the
// screen.
void setFrameRect(QWidget *window, const QRect &frame, const QMargins &margins)
{
    const QRect inside = frame.marginsRemoved(margins);
    window->setGeometry(QRect(inside.topLeft(), inside.size().expandedTo(QSize(1, 1))));
}

// One edge of a frame brought within [first, last]: shortened where it may be, then moved.
void fitSpan(int &start, int &length, int minimum, int first, int last)
{
    const int room = last + 1 - std::max(start, first);
    length =
        std::clamp(std::min(length, room), std::min(minimum, last + 1 - first), last + 1 - first);
    start = std::clamp(start, first, last + 1 - length);
}

// Brings a framed window's frame within the free area, shrinking it before moving it.
void fitIntoFreeArea(QWidget *window)
{
    const QRect area = freeArea(window);
    const QMargins margins = marginsOf(window);
    const QRect frame = window->geometry().marginsAdded(margins);
    if (area.isEmpty() || area.contains(frame))
        return;
    const QSize least = window->minimumSize().grownBy(margins);
    int x = frame.x();
    int width = frame.width();
    int y = frame.y();
    int height = frame.height();
    fitSpan(x, width, least.width(), area.left(), area.right());
    fitSpan(y, height, least.height(), area.top(), area.bottom());
    setFrameRect(window, QRect(x, y, width, height), margins);
}

// A framed window is painted, and the window manager's placing moves or resizes it.
bool tellsOfTheFrame(QEvent::Type type)
{
    return type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize ||
           type == QEvent::WindowStateChange;
}

// The frame a window manager gives a window may differ from the one its placement assumed
// (a window that can be resized has grips, say): once the frame is known, the window is
// fitted into the free area once more.
class FrameWatch : public QObject
{
public:
    static constexpr const char *kName = "frameWatch";

    explicit FrameWatch(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && tellsOfTheFrame(event->type()) && m_window->isVisible() &&
            !marginsOf(m_window).isNull()) {
            m_window->removeEventFilter(this);
            fitIntoFreeArea(m_window);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

void watchFrameIfUnknown(QWidget *window)
{
    if (marginsOf(window).isNull() &&
        !window->findChild<QObject *>(QLatin1String(FrameWatch::kName), Qt::FindDirectChildrenOnly))
        new FrameWatch(window);
}

// The room left of and right of a frame within the free area.
struct Room
{
    int left = 0;
    int right = 0;
};

Room roomBeside(const QRect &frame, const QRect &area)
{
    return {frame.left() - area.left(), area.right() - frame.right()};
}

} // namespace

void centreOnScreen(QWidget *window, const QWidget *framed)
{
    const QRect area = freeArea(framed ? framed : window);
    if (area.isEmpty())
        return;
    const QMargins margins = frameMargins(window, framed);
    QRect frame(QPoint(), window->size().grownBy(margins));
    frame.moveCenter(area.center());
    // A window higher than the free area keeps its title bar on the screen.
    frame.moveTop(std::max(frame.top(), area.top()));
    setFrameRect(window, frame, margins);
    watchFrameIfUnknown(window);
}

void placeBeside(QWidget *window, QWidget *anchor)
{
    const QRect area = freeArea(anchor);
    if (area.isEmpty())
        return;
    const QMargins margins = frameMargins(window, anchor);
    QRect anchorFrame = anchor->frameGeometry();
    Room room = roomBeside(anchorFrame, area);
    const int wanted = window->width() + margins.left() + margins.right();
    if (std::max(room.left, room.right) < wanted) {
        const int x =
            room.right >= room.left ? area.left() : area.right() + 1 - anchorFrame.width();
        anchor->move(x, anchorFrame.top());
        anchorFrame.moveLeft(x);
        room = roomBeside(anchorFrame, area);
    }
    const bool right = room.right >= room.left;
    const int width = right ? room.right : room.left;
    const QRect frame(right ? anchorFrame.right() + 1 : anchorFrame.left() - width, area.top(),
                      width, area.height());
    setFrameRect(window, frame, margins);
    watchFrameIfUnknown(window);
}

} // namespace qm::gui
