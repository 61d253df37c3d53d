/*
 * Picks the picture folder, preferring a non-empty environment override, and loads named pictures
 * from it. An empty name gives a null pixmap without reading anything.
 */
#include "gui/common/pictures.h"

#include "store/programinfo.h"

namespace qm::gui {

QString picturesFolder()
{
    const QString overridden = qEnvironmentVariable("QUILLOMAT_IMAGES_DIR");
    if (!overridden.isEmpty())
        return store::withTrailingSeparator(overridden);
    return store::programDataFolder(QStringLiteral("images"));
}

QPixmap loadPicture(const QString &name)
{
    if (name.isEmpty())
        return {};
    QPixmap picture;
    picture.load(picturesFolder() + name);
    return picture;
}

} // namespace qm::gui
