#pragma once

#include <QWebEnginePage>

namespace qm::browser {

// A page no one watches: its scripts' dialogs are answered at once as if dismissed, it opens
// no window, chooses no file, and once its first document is there it goes nowhere else (a
// script that sends it on would make its reading another page's).
class SilentPage : public QWebEnginePage
{
    Q_OBJECT
public:
    SilentPage(QWebEngineProfile *profile, QObject *parent);

    // The next main-frame navigation is the one asked for; any after it is refused.
    void expectNavigation() { m_mayNavigate = true; }

protected:
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        return false;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        return {};
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    bool m_mayNavigate = false;
};

} // namespace qm::browser
