#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QWebEngineView;

namespace qm::gui {

// The built-in browser (Navegador) under its mask label (LblMsk) until the start page has loaded.
class BrowserPane : public QWidget
{
    Q_OBJECT
public:
    explicit BrowserPane(QWidget *parent = nullptr);

    QWebEngineView *view() const { return m_view; }
    QLabel *maskLabel() const { return m_mask; }

    // Sends the browser to a typed address; text without a scheme is taken as a web address.
    // False, and nothing loaded, for text the browser cannot open (empty, a web scheme with no
    // host such as "http://").
    bool navigateTo(const QString &text);
    static bool opensAsAddress(const QString &text);
    bool isBusy() const { return m_busy; }
    bool browserShown() const;
    // Shows the browser in place of the mask.
    void showBrowser();
    // The mask's caption follows the status text while the mask is up.
    void setMaskCaption(const QString &text);

    void back();
    void forward();
    void stop();
    void refresh();

    static QString initialMaskCaption() { return QStringLiteral("     Iniatilizing Browser...."); }

signals:
    void statusTextChanged(const QString &text);
    void titleChanged(const QString &title);
    // The page finished loading (also when it failed and the error page shows).
    void downloadComplete(bool ok);

private:
    QWebEngineView *m_view = nullptr;
    QLabel *m_mask = nullptr;
    QStackedLayout *m_stack = nullptr;
    bool m_busy = false;
};

} // namespace qm::gui
