/*
 * Reads a sibling program's registration from the Windows registry and turns it into status texts,
 * the exit caption and the action that a status-bar click asks for. LumbraLink reads each value
 * anew through the registry store on every call. The free functions take the installed flag and
 * the marker as arguments, and the last two hand a path or an address to the shell port.
 */
#include "lumbralink.h"

#include "store/registrystore.h"
#include "store/shellport.h"
#include "store/webtarget.h"
#include "text/localenumbers.h"

namespace qm::sibling {

using qm::store::RegistryHive;

QString LumbraLink::readText(const QString &name) const
{
    const QString key = QString::fromUtf16(kLumbraKey);
    if (!m_store.keyExists(RegistryHive::LocalMachine, key))
        return QString();
    const QVariant value = m_store.readValue(RegistryHive::LocalMachine, key, name);
    // Integer registry values become their decimal text, so an "Installed" stored as a number is
    // read the same way as one stored as text.
    return value.typeId() == QMetaType::Int ? QString::number(value.toInt()) : value.toString();
}

bool LumbraLink::lumbraInstalled() const
{
    return qm::text::leadingNumber(readText(QStringLiteral("Installed"))) != 0.0;
}

QString LumbraLink::lumbraVersion() const
{
    return readText(QStringLiteral("CurVer"));
}

QString LumbraLink::lumbraInstallDir() const
{
    return readText(QStringLiteral("InstallDir"));
}

QString LumbraLink::lumbraProjectDir() const
{
    return readText(QStringLiteral("ProjectDir"));
}

QString LumbraLink::handOverFolder() const
{
    // No separator is added, so the project folder needs a trailing one for the result to be a
    // subfolder.
    return lumbraProjectDir() + u"_default/in/";
}

QString LumbraLink::executablePath() const
{
    return lumbraInstallDir() + QStringView(kLumbraExecutable);
}

bool hasLumbraMarker(const QStringList &arguments)
{
    // Because the arguments are joined with blanks, the marker is found whether it sits in one
    // argument or is spread over neighbouring ones.
    return arguments.join(u' ').contains(QStringView(kLumbraMarker), Qt::CaseInsensitive);
}

QString exitCaption(bool markerPresent)
{
    return markerPresent ? QStringLiteral("Return to Lumbra") : QStringLiteral("&Exit");
}

QString lumbraStatusText(bool installed, const QString &version)
{
    if (!installed)
        return QStringLiteral("Lumbra was not detected on your system. What is Lumbra?");
    return u"Lumbra Version " + version + u" was detected on your system ! ";
}

QString lumbraWaitingMessage()
{
    return QStringLiteral("Lumbra is waiting for you. Please peek the neested metatags & keywords "
                          "and return to Lumbra.");
}

PanelClickAction panelClickAction(const QString &panelKey, bool installed, bool markerPresent)
{
    if (panelKey.compare(QStringView(kLumbraStatusPanelKey), Qt::CaseInsensitive) == 0) {
        // Not being installed outweighs the marker: the panel of an uninstalled program opens the
        // web page even when the marker is present.
        if (!installed)
            return PanelClickAction::OpenLumbraWebPage;
        return markerPresent ? PanelClickAction::ShowWaitingMessage : PanelClickAction::StartLumbra;
    }
    if (panelKey.compare(QStringView(kWebStatusPanelKey), Qt::CaseInsensitive) == 0)
        return PanelClickAction::OpenMakerWebSite;
    return PanelClickAction::Nothing;
}

QUrl lumbraWebAddress()
{
    const QString configured = qEnvironmentVariable("QUILLOMAT_LUMBRA_URL");
    // An empty variable is treated like an unset one.
    return QUrl(configured.isEmpty() ? QStringLiteral("https://lumbra.example/") : configured);
}

int startLumbra(qm::store::ShellPort &shell, const LumbraLink &link)
{
    return shell.openWithShell(link.executablePath(), qm::store::kShowNormal);
}

int openLumbraWebPage(qm::store::ShellPort &shell)
{
    return qm::store::openWebTarget(shell, lumbraWebAddress().toString(),
                                    qm::store::kShowNoActivate);
}

} // namespace qm::sibling
