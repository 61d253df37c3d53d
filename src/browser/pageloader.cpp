#include "pageloader.h"

#include "documentreader.h"

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace qm::browser {

PageLoader::PageLoader(QObject *parent)
    : QObject(parent), m_profile(new QWebEngineProfile(this)), // off the record: nothing kept
      m_page(new QWebEnginePage(m_profile, this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_page, &QWebEnginePage::loadFinished, this, &PageLoader::onLoadFinished);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_page->triggerAction(QWebEnginePage::Stop);
        onLoadFinished(false);
    });
}

PageLoader::~PageLoader()
{
    // The page must go before its profile.
    delete m_page;
    m_page = nullptr;
}

void PageLoader::load(const QUrl &url)
{
    ++m_loadNumber;
    m_waiting = true;
    if (m_timeoutSeconds > 0)
        m_timer->start(m_timeoutSeconds * 1000);
    m_page->load(url);
}

void PageLoader::onLoadFinished(bool ok)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_timer->stop();
    const quint64 loadNumber = m_loadNumber;
    readDocumentElements(m_page, [this, ok, loadNumber](const qm::web::DocumentElements &elements) {
        if (loadNumber == m_loadNumber)
            emit loaded(ok, elements);
    });
}

} // namespace qm::browser
