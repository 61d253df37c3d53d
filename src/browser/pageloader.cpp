#include "pageloader.h"

#include "documentreader.h"
#include "web/pagefetcher.h"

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
    connect(m_timer, &QTimer::timeout, this, &PageLoader::onTimedOut);
}

PageLoader::~PageLoader()
{
    // The page must go before its profile.
    delete m_page;
    m_page = nullptr;
}

void PageLoader::setTimeoutSeconds(qint64 seconds)
{
    setTimeoutMs(qm::web::timeoutMsFromSeconds(seconds));
}

void PageLoader::setTimeoutMs(qint64 milliseconds)
{
    m_timeoutMs = std::max<qint64>(0, milliseconds);
}

void PageLoader::load(const QUrl &url)
{
    ++m_loadNumber;
    m_waiting = true;
    m_timer->stop();
    if (m_timeoutMs > 0)
        qm::web::startTimeoutTimer(m_timer, m_timeoutMs);
    m_page->load(url);
}

void PageLoader::onLoadFinished(bool ok)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    // The timer keeps running while the elements are read: a document can take far longer
    // to walk than to load.
    const quint64 loadNumber = m_loadNumber;
    readDocumentElements(m_page, [this, ok, loadNumber](const qm::web::DocumentElements &elements) {
        if (loadNumber != m_loadNumber)
            return;
        ++m_loadNumber;
        m_timer->stop();
        m_outcome = ok ? Outcome::Loaded : Outcome::Failed;
        emit loaded(ok, elements);
    });
}

void PageLoader::onTimedOut()
{
    // Whatever is still on its way for this job (the load, or the reading) is dropped.
    ++m_loadNumber;
    m_waiting = false;
    m_page->triggerAction(QWebEnginePage::Stop);
    m_outcome = Outcome::TimedOut;
    emit loaded(false, {});
}

} // namespace qm::browser
