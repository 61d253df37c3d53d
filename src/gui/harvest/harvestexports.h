#pragma once

#include "harvest/harvestexport.h"

class QWidget;

namespace qm::harvest {
class HarvestSession;
}
namespace qm::sibling {
class LumbraLink;
}
namespace qm::store {
class ShellPort;
}

namespace qm::gui {

// The keywords or the metatags export: the save dialog starts in Lumbra's hand-over folder
// (or the program's folder), the file is written, the success message shown and the starting
// folder opened on the desktop. A cancel or a failed write ends it quietly.
void exportHarvestFile(QWidget *owner, store::ShellPort &shell, const sibling::LumbraLink &lumbra,
                       harvest::HarvestSession &session, harvest::HarvestFileKind kind);

// The export of the keyword list's selected rows (Actions, "&Export"); a failed write says
// "File wasn't saved.". A cancelled dialog writes nothing.
void exportSelectedKeywordRows(QWidget *owner, harvest::HarvestSession &session);

} // namespace qm::gui
