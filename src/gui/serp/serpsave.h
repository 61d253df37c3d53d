#pragma once

#include "serp/serpgrids.h"
#include "serp/serprun.h"

#include <QString>

class QWidget;

namespace qm::store {
class ShellPort;
}

namespace qm::gui {

// The folder the SERP windows save into: "SERP Resume/" under the program's folder.
QString serpResumeFolder();

// What one Save As of a SERP grid asks for.
struct SerpSaveRequest
{
    QString dialogTitle;  // "Save SERP Data" or "Save Resulset Data"
    QString proposedName; // the cleaned phrase with ".xlsx" (and its prefix)
    serp::SerpGrid grid;  // which grid is saved: it says what its columns hold
};

// The Save As of both SERP windows: asks for a name (proposed in the resume folder when it
// exists), writes the grid's rows as a workbook, reports the outcome and, after a success,
// opens the resume folder when it exists. A cancelled dialog does nothing.
void saveSerpGrid(QWidget *window, store::ShellPort &shell, const SerpSaveRequest &request,
                  const serp::GridRows &rows);

} // namespace qm::gui
