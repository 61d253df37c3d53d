/*
 * Remembers, per dialog caption, the folder a file was last saved to, and moves a proposed file
 * into that folder when it still exists.
 */
#include "gui/common/savefolders.h"

#include <QDir>
#include <QFileInfo>

namespace qm::gui {

namespace {

const QString kKey = QStringLiteral("Software\\Vandrel\\Quillomat\\SaveFolders");

} // namespace

QString proposedInKeptFolder(const store::RegistryStore &registry, const QString &caption,
                             const QString &proposedPath)
{
    const QVariant kept = registry.readValue(store::RegistryHive::CurrentUser, kKey, caption);
    // A stored value that is not text counts as no kept folder.
    const QString folder = kept.typeId() == QMetaType::QString ? kept.toString() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return proposedPath;
    // Only the file name of the proposal is kept: proposing C:/a/report.csv with the kept folder
    // D:/out gives D:/out/report.csv.
    return QDir(folder).filePath(QFileInfo(proposedPath).fileName());
}

void keepSaveFolder(const store::RegistryStore &registry, const QString &caption,
                    const QString &chosenPath)
{
    // A cancelled dialog returns empty, and the previously kept folder stays.
    if (chosenPath.isEmpty())
        return;
    registry.writeValue(store::RegistryHive::CurrentUser, kKey, caption,
                        QFileInfo(chosenPath).absolutePath());
}

} // namespace qm::gui
