#pragma once

class QHeaderView;

namespace qm::gui {

// The width a section needs to show its caption whole, room for the sort arrow included.
int captionWidth(const QHeaderView &header, int section);

// Widens every section that is narrower than its caption; wider sections keep their width.
void fitHeaderToCaptions(QHeaderView &header);

} // namespace qm::gui
