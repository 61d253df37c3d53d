#include "gui/common/appsession.h"

namespace qm::gui {

AppSession &AppSession::instance()
{
    static AppSession session;
    return session;
}

void AppSession::setHarvestSettings(const harvest::HarvestSettings &settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit harvestSettingsChanged();
}

void AppSession::setSerpTimeoutText(const QString &text)
{
    m_serpTimeoutText = text;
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
}

} // namespace qm::gui
