#include "gui/common/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qm::gui {

namespace {

QRect freeArea(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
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

void centreOnScreen(QWidget *window)
{
    const QRect area = freeArea(window);
    if (area.isEmpty())
        return;
    const QSize frame = window->frameGeometry().size();
    // A window's position is that of its frame.
    window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void placeBeside(QWidget *window, QWidget *anchor)
{
    const QRect area = freeArea(anchor);
    if (area.isEmpty())
        return;
    QRect anchorFrame = anchor->frameGeometry();
    Room room = roomBeside(anchorFrame, area);
    const int wanted = window->frameGeometry().width();
    if (std::max(room.left, room.right) < wanted) {
        const int x =
            room.right >= room.left ? area.left() : area.right() + 1 - anchorFrame.width();
        anchor->move(x, anchorFrame.top());
        anchorFrame = anchor->frameGeometry();
        room = roomBeside(anchorFrame, area);
    }
    const bool right = room.right >= room.left;
    const int width = right ? room.right : room.left;
    // A window just shown may not have its frame yet: the anchor's tells its likely size.
    const QSize decoration = (window->frameGeometry().size() - window->size())
                                 .expandedTo(anchorFrame.size() - anchor->size());
    window->resize(std::max(1, width - decoration.width()),
                   std::max(1, area.height() - decoration.height()));
    window->move(right ? anchorFrame.right() + 1 : anchorFrame.left() - width, area.top());
}

} // namespace qm::gui
