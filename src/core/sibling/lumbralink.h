#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace qm::store {
class RegistryStore;
class ShellPort;
} // namespace qm::store

namespace qm::sibling {

// Lumbra's own key under HKEY_LOCAL_MACHINE; read only, never created or written here.
inline constexpr char16_t kLumbraKey[] = u"Software\\Vandrel\\Lumbra";
// Lumbra's executable, appended directly to its "InstallDir".
inline constexpr char16_t kLumbraExecutable[] = u"lumbra";
// Lumbra starts this program with this text somewhere on its command line.
inline constexpr char16_t kLumbraMarker[] = u"/source:lumbra";

// Reads Lumbra's registration afresh at every call; a missing key gives the empty result.
class LumbraLink
{
public:
    explicit LumbraLink(const qm::store::RegistryStore &store) : m_store(store) {}

    // The key exists and "Installed", taken as text, begins with a number other than 0.
    bool lumbraInstalled() const;
    QString lumbraVersion() const;    // "CurVer"
    QString lumbraInstallDir() const; // "InstallDir"
    QString lumbraProjectDir() const; // "ProjectDir"

    // The input folder of Lumbra's default project: lumbraProjectDir() + "_default/in/".
    QString handOverFolder() const;
    // lumbraInstallDir() + "lumbra", joined as they are (a folder without "/" stays glued).
    QString executablePath() const;

private:
    QString readText(const QString &name) const;

    const qm::store::RegistryStore &m_store;
};

// Whether the marker occurs anywhere in the arguments (after the program's name), joined by
// blanks as a command line, letter case ignored.
bool hasLumbraMarker(const QStringList &arguments);

// The exit item's caption: "Return to Lumbra" when Lumbra started us, else "&Exit".
QString exitCaption(bool markerPresent);

// The status bar's Lumbra panel.
QString lumbraStatusText(bool installed, const QString &version);
inline constexpr char16_t kLumbraStatusPanelKey[] = u"Lumbra";
inline constexpr char16_t kWebStatusPanelKey[] = u"WEB";

// Shown when the Lumbra panel is clicked while Lumbra waits for us.
QString lumbraWaitingMessage();

// What a click on a status bar panel asks for.
enum class PanelClickAction
{
    Nothing,
    ShowWaitingMessage, // Lumbra installed and waiting for us
    StartLumbra,        // Lumbra installed: openWithShell(executablePath(), kShowNormal)
    OpenLumbraWebPage,  // not installed: openWithShell(lumbraWebAddress(), kShowNoActivate)
    OpenMakerWebSite,   // the "WEB" panel
};

// Panel keys compare with letter case ignored; `installed` is read at the time of the click.
PanelClickAction panelClickAction(const QString &panelKey, bool installed, bool markerPresent);

// Lumbra's web page: QUILLOMAT_LUMBRA_URL when set, else a placeholder address.
QUrl lumbraWebAddress();

// Starts Lumbra in a normal window; the shell's answer is returned, never reported.
int startLumbra(qm::store::ShellPort &shell, const LumbraLink &link);
// Opens Lumbra's web page without activating the window.
int openLumbraWebPage(qm::store::ShellPort &shell);

} // namespace qm::sibling
