/*
 * Keeps the state that the windows of one process share as a single instance, and ties the
 * politeness settings and the proxy to an optional registry store. useRegistry loads the
 * remembered settings and puts them in force; rememberPoliteness copies the settings in force back
 * and saves them. reset returns every field to its start-up value.
 */
#include "gui/common/appsession.h"

#include "gui/common/connectionsettings.h"
#include "gui/common/rememberedpoliteness.h"

namespace qm::gui {

AppSession &AppSession::instance()
{
    // Built on first use and shared by every caller.
    static AppSession session;
    return session;
}

AppSession::AppSession()
    : m_politeness(defaultPoliteness()), m_rememberedPoliteness(defaultPoliteness())
{
}

void AppSession::useRegistry(const store::RegistryStore *registry)
{
    m_registry = registry;
    // Without a store the defaults are used, and empty proxy text is passed on.
    m_rememberedPoliteness = registry ? loadPoliteness(*registry) : defaultPoliteness();
    m_politeness = m_rememberedPoliteness;
    useProxySetting(registry ? readProxySetting(*registry) : QString());
}

void AppSession::rememberPoliteness()
{
    m_rememberedPoliteness = m_politeness;
    if (m_registry)
        savePoliteness(*m_registry, m_politeness);
}

void AppSession::setHarvestSettings(const harvest::HarvestSettings &settings)
{
    // The signal is sent only on a real change.
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit harvestSettingsChanged();
}

void AppSession::setSerpTimeoutText(const QString &text)
{
    m_serpTimeoutText = text;
    // Sent on every call, even when the text is unchanged.
    emit serpTimeoutTextChanged(text);
}

void AppSession::reset()
{
    m_personaTitle = QStringLiteral("Quillomat");
    m_startAction.clear();
    m_arguments.clear();
    m_executableName = QStringLiteral("quillomat");
    setHarvestSettings(harvest::HarvestSettings::defaults());
    setSerpTimeoutText(defaultSerpTimeoutText());
    // Last, so that the store is dropped and the politeness settings return to their defaults.
    useRegistry(nullptr);
}

} // namespace qm::gui
