#pragma once

class QWidget;

namespace qm::gui {

// Moves a shown window so that its frame stands in the middle of its screen's free area.
void centreOnScreen(QWidget *window);

// Places a shown window beside the anchor window, on the side with more free room, as wide
// as that room and as high as the screen's free area, so that neither covers the other. When
// neither side has room for the window's present width, the anchor first moves to the edge
// of the screen on its narrower side.
void placeBeside(QWidget *window, QWidget *anchor);

} // namespace qm::gui
