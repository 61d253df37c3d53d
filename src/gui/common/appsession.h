#pragma once

#include "harvest/harvestsettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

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
    AppSession() = default;

    QString m_personaTitle = QStringLiteral("Quillomat");
    QString m_startAction;
    QStringList m_arguments;
    QString m_executableName = QStringLiteral("quillomat");
    harvest::HarvestSettings m_settings;
    QString m_serpTimeoutText = defaultSerpTimeoutText();
};

} // namespace qm::gui
