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
// "File wasn't saved.". A cancelled dialog writes nothing. When the file to be written (the
// name chosen, with ".txt" added unless it holds it) exists, the user is asked first whether
// to replace that file; No writes nothing.
void exportSelectedKeywordRows(QWidget *owner, harvest::HarvestSession &session);

// The question about replacing the file at path, naming it.
QString replaceQuestion(const QString &path);

} // namespace qm::gui
