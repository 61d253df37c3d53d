#pragma once

#include "text/result.h"

namespace qm::store {

// What went wrong with a save.
enum class SaveError
{
    NoFileName,  // the path is empty
    Destination, // the folder or the file there cannot be written (see checkDestination)
    Write,       // the system refused a write or the final rename
    Workbook,    // the workbook library failed; its text starts with the library's number
    Source,      // the rows could not be read (a stored run's store failed)
};

// A save that succeeded. A workbook cell longer than the format holds is cut and counted.
struct SavedFile
{
    int cutCells = 0;
};

using SaveResult = qm::text::Result<SavedFile, SaveError>;

} // namespace qm::store
