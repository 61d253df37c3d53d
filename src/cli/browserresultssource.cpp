/*
 * Drives a PageLoader for results pages and gathers LoadedPageSigns for each load. The HTTP status
 * comes from the page's loading changes. The address, title and body text are taken once the
 * loader reports. The loaded signal is emitted only after the body text arrives from the script,
 * so lastPageSigns is complete when listeners hear of it.
 */
#include "browserresultssource.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace qm::cli {

BrowserResultsSource::BrowserResultsSource(qint64 timeoutMs)
{
    m_loader.setTimeoutMs(timeoutMs);
    connect(m_loader.page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) {
                // Only errors in the HTTP status domain set httpStatus; network and other error
                // domains leave it at its reset value.
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
                    m_signs.httpStatus = info.errorCode();
            });
    connect(&m_loader, &browser::PageLoader::loaded, this,
            [this](bool, const web::DocumentElements &elements) { readSigns(elements); });
}

void BrowserResultsSource::load(const QString &address)
{
    // The signs are cleared before each load so that nothing from the previous page survives into
    // this one.
    m_signs = {};
    m_loader.load(QUrl(address));
}

void BrowserResultsSource::readHtml(std::function<void(const QString &)> done)
{
    m_loader.page()->toHtml(std::move(done));
}

void BrowserResultsSource::readSigns(const web::DocumentElements &elements)
{
    m_signs.address = m_loader.page()->url().toString();
    m_signs.title = m_loader.page()->title();
    // The script's answer arrives later; the QPointer makes the callback do nothing if this object
    // was destroyed in the meantime.
    const QPointer<BrowserResultsSource> self(this);
    m_loader.page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                   QWebEngineScript::ApplicationWorld,
                                   [self, elements](const QVariant &text) {
                                       if (!self)
                                           return;
                                       self->m_signs.text = text.toString();
                                       emit self->loaded(elements);
                                   });
}

} // namespace qm::cli
