#pragma once

#include "harvest/harvestsettings.h"
#include "web/politenesssettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace qm::store {
class RegistryStore;
}

namespace qm::gui {

// What the windows of one process share: the persona, the start action, the settings in
// force (those of the options dialog, or the defaults while it is not loaded) and the
// request time-out that the options dialog hands to the search-results analysis.
class AppSession : public QObject
{
    Q_OBJECT
public:
    static AppSession &instance();

    QString personaTitle() const { return m_personaTitle; }
    void setPersonaTitle(const QString &title) { m_personaTitle = title; }

    // Empty, "A" (search-results analysis) or "M" (site analysis).
    QString startAction() const { return m_startAction; }
    void setStartAction(const QString &action) { m_startAction = action; }

    // The program's command line as started (the return marker is looked for in it).
    QStringList arguments() const { return m_arguments; }
    void setArguments(const QStringList &arguments) { m_arguments = arguments; }

    // The executable's file name without its extension, as started (persona link included).
    QString executableName() const { return m_executableName; }
    void setExecutableName(const QString &name) { m_executableName = name; }

    const harvest::HarvestSettings &harvestSettings() const { return m_settings; }
    void setHarvestSettings(const harvest::HarvestSettings &settings);

    // How the jobs' fetches treat the sites they visit: in force (the options dialog's while it
    // is loaded), and as remembered between starts.
    const web::PolitenessSettings &politeness() const { return m_politeness; }
    void setPoliteness(const web::PolitenessSettings &settings) { m_politeness = settings; }
    // Start-up step: the remembered settings are read from the program's registry store and put
    // in force; later ones are remembered there. Without a store nothing is remembered.
    // The proxy kept in the options is put in force too.
    void useRegistry(const store::RegistryStore *registry);
    // The program's registry store, or nullptr when nothing is remembered.
    const store::RegistryStore *registry() const { return m_registry; }
    // Remembers the settings in force.
    void rememberPoliteness();
    // Puts the remembered settings back in force.
    void restorePoliteness() { m_politeness = m_rememberedPoliteness; }

    // The time-out text the search-results analysis shows and reads; set by the options' OK.
    QString serpTimeoutText() const { return m_serpTimeoutText; }
    void setSerpTimeoutText(const QString &text);
    // A search-results analysis window that is opened again starts from its own default.
    static QString defaultSerpTimeoutText() { return QStringLiteral("10"); }

    // Back to a fresh process's state (used between tests).
    void reset();

signals:
    void harvestSettingsChanged();
    void serpTimeoutTextChanged(const QString &text);

private:
    AppSession();

    QString m_personaTitle = QStringLiteral("Quillomat");
    QString m_startAction;
    QStringList m_arguments;
    QString m_executableName = QStringLiteral("quillomat");
    harvest::HarvestSettings m_settings;
    QString m_serpTimeoutText = defaultSerpTimeoutText();
    const store::RegistryStore *m_registry = nullptr;
    web::PolitenessSettings m_politeness;
    web::PolitenessSettings m_rememberedPoliteness;
};

} // namespace qm::gui
