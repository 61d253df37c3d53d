#pragma once

#include "store/registrystore.h"

#include <QString>

namespace qm::gui {

// The folder each save dialog was last used in, kept between starts in the registry store
// under Software\Vandrel\Quillomat\SaveFolders, one value per dialog caption.

// The proposed file in the folder the dialog with this caption last saved to; the proposal as
// it is when none was kept or that folder is gone.
QString proposedInKeptFolder(const store::RegistryStore &registry, const QString &caption,
                             const QString &proposedPath);

// Keeps the folder of the file just chosen in the dialog with this caption.
void keepSaveFolder(const store::RegistryStore &registry, const QString &caption,
                    const QString &chosenPath);

} // namespace qm::gui
