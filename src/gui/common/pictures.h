#pragma once

#include <QPixmap>
#include <QString>

namespace qm::gui {

// A picture from the folder "images" beside the executable, or in the installed data folder;
// a missing or unreadable file gives a null pixmap, and the place it would fill stays empty.
QPixmap loadPicture(const QString &name);

// The folder the pictures are read from ("<program folder>/images/" in a build, the data
// folder's "images/" when installed); QUILLOMAT_IMAGES_DIR overrides it.
QString picturesFolder();

} // namespace qm::gui
