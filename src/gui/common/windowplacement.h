#pragma once

class QWidget;

namespace qm::gui {

// Both functions may run before the window is first shown, when the window manager has not
// framed it yet: its frame is then taken to be that of `framed`, a window already shown, and
// the window is placed by its inside, so that its title bar lands where its frame was meant.

// Places a window so that its frame stands in the middle of its screen's free area.
void centreOnScreen(QWidget *window, const QWidget *framed = nullptr);

// Places a window beside the anchor window, on the side with more free room, as wide as that
// room and as high as the screen's free area, so that neither covers the other. When neither
// side has room for the window's present width, the anchor first moves to the edge of the
// screen on its narrower side.
void placeBeside(QWidget *window, QWidget *anchor);

} // namespace qm::gui
