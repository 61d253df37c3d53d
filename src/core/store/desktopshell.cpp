/*
 * Opens targets on the desktop. Targets with a URL scheme go straight to the opener program, and
 * local paths are resolved and checked before anything is started. An executable file is started
 * directly, and any other existing file or folder is handed to the opener. Each outcome maps to
 * one of the shell result codes. openWithShell resolves relative paths against no working folder,
 * while openDocument resolves them against the application's folder.
 */
#include "desktopshell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace qm::store {

namespace {

// "https://…", "mailto:…": a scheme of two letters or more, and not a local file.
bool isAddress(const QString &target)
{
    // The scheme must be at least two characters long, so "mailto:x" counts as an address while a
    // one-letter prefix such as "C:" does not.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch() && !target.startsWith(u"file:", Qt::CaseInsensitive);
}

QString localPath(const QString &target, const QString &workingFolder)
{
    const QString path =
        target.startsWith(u"file:", Qt::CaseInsensitive) ? QUrl(target).toLocalFile() : target;
    // With no working folder, a relative path is left as it is, and QFileInfo then resolves it
    // against the process's current folder.
    if (workingFolder.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir(workingFolder).filePath(path);
}

} // namespace

DesktopShell::DesktopShell(QString opener) : m_opener(std::move(opener)) {}

int DesktopShell::openWithShell(const QString &target, int /*showMode*/)
{
    return open(target, QString());
}

void DesktopShell::openDocument(std::optional<quintptr> /*ownerWindowId*/, const QString &target)
{
    open(target, QCoreApplication::applicationDirPath());
}

int DesktopShell::open(const QString &target, const QString &workingFolder) const
{
    // A blank target gets the file-not-found code and nothing is started.
    if (target.trimmed().isEmpty())
        return kShellFileNotFound;
    if (isAddress(target)) {
        return QProcess::startDetached(m_opener, {target}, workingFolder) ? kShellSuccess
                                                                          : kShellNoAssociation;
    }
    const QFileInfo info(localPath(target, workingFolder));
    if (!info.exists())
        return info.dir().exists() ? kShellFileNotFound : kShellPathNotFound;
    if (info.isFile() && info.isExecutable()) {
        // An executable starts in its own folder unless a working folder was given. A failed start
        // is reported as access denied, while a failed start of the opener is reported as no
        // association.
        const QString folder = workingFolder.isEmpty() ? info.absolutePath() : workingFolder;
        return QProcess::startDetached(info.absoluteFilePath(), {}, folder) ? kShellSuccess
                                                                            : kShellAccessDenied;
    }
    return QProcess::startDetached(m_opener, {info.absoluteFilePath()}, workingFolder)
               ? kShellSuccess
               : kShellNoAssociation;
}

} // namespace qm::store
