/*
 * Drives the main window's browser for the results analysis: load marks a request pending, bumps
 * the generation and points the browser at the address; when the main window reports the document
 * complete, the page's elements and body text are read asynchronously and emitted through loaded.
 * Each asynchronous reply compares the generation captured when it started, so stop, release or a
 * newer load turns older replies into no-ops.
 */
#include "gui/serp/browserresultssource.h"

#include "browser/documentreader.h"
#include "gui/shell/mainwindow.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace qm::gui {

BrowserResultsSource::BrowserResultsSource(MainWindow *mainWindow, QObject *parent)
    : serp::ResultsPageSource(parent), m_main(mainWindow)
{
    connect(mainWindow, &MainWindow::serpDocumentComplete, this,
            &BrowserResultsSource::onDocumentComplete);
}

void BrowserResultsSource::load(const QString &address)
{
    if (!m_main)
        return;
    m_pending = true;
    ++m_generation;
    // The previous page's signs are cleared so none of its values, such as an HTTP error status,
    // is reported for this page.
    m_signs = {};
    watchStatus();
    m_main->setSerpNavigating(true);
    // The address box shows the results page the analysis asked for.
    m_main->loadInBrowser(address);
}

// The HTTP status of the results page, as the engine reports an error status.
void BrowserResultsSource::watchStatus()
{
    // The previous watch is dropped first so repeated loads do not stack handlers on the page.
    disconnect(m_statusWatch);
    m_statusWatch =
        connect(m_main->browserPage(), &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo &info) {
                    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
                        m_signs.httpStatus = info.errorCode();
                });
}

void BrowserResultsSource::stop()
{
    // Read before release() clears it: only a load still pending is stopped in the browser.
    const bool pending = m_pending;
    release();
    if (pending && m_main)
        m_main->stopBrowser();
}

void BrowserResultsSource::release()
{
    m_pending = false;
    ++m_generation;
    if (m_main)
        m_main->setSerpNavigating(false);
}

void BrowserResultsSource::onDocumentComplete()
{
    if (!m_pending || !m_main)
        return;
    // Cleared at once so a second completion report for the same load is ignored.
    m_pending = false;
    const quint64 generation = m_generation;
    const QPointer<BrowserResultsSource> self(this);
    QWebEnginePage *page = m_main->browserPage();
    m_signs.address = page->url().toString();
    m_signs.title = page->title();
    const QPointer<QWebEnginePage> pageGuard(page);
    browser::readDocumentElements(page, [self, generation,
                                         pageGuard](const web::DocumentElements &elements) {
        // A load asked for meanwhile, or a release, makes this snapshot stale.
        if (!self || generation != self->m_generation || !pageGuard)
            return;
        pageGuard->runJavaScript(
            QStringLiteral("document.body ? document.body.innerText : ''"),
            QWebEngineScript::ApplicationWorld, [self, generation, elements](const QVariant &text) {
                if (!self || generation != self->m_generation)
                    return;
                self->m_signs.text = text.toString();
                emit self->loaded(elements);
                // The analysis asked for no further page: the browser is the main window's
                // again.
                if (self && !self->m_pending && generation == self->m_generation && self->m_main)
                    self->m_main->setSerpNavigating(false);
            });
    });
}

} // namespace qm::gui
