#include "gui/serp/browserresultssource.h"

#include "browser/documentreader.h"
#include "gui/common/flatcombobox.h"
#include "gui/shell/mainwindow.h"

#include <QUrl>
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
    m_main->setSerpNavigating(true);
    // The address box shows the results page the analysis asked for.
    m_main->addressBox()->setEditText(address);
    m_main->browserView()->load(QUrl::fromUserInput(address));
}

void BrowserResultsSource::stop()
{
    const bool pending = m_pending;
    release();
    if (pending && m_main)
        m_main->browserView()->stop();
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
    m_pending = false;
    const quint64 generation = m_generation;
    const QPointer<BrowserResultsSource> self(this);
    browser::readDocumentElements(
        m_main->browserView()->page(), [self, generation](const web::DocumentElements &elements) {
            // A load asked for meanwhile, or a release, makes this snapshot stale.
            if (!self || generation != self->m_generation)
                return;
            emit self->loaded(elements);
            // The analysis asked for no further page: the browser is the main window's again.
            if (self && !self->m_pending && generation == self->m_generation && self->m_main)
                self->m_main->setSerpNavigating(false);
        });
}

} // namespace qm::gui
