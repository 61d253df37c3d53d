/*
 * Stacks a web view under a mask label in one QStackedLayout and shows the mask until showBrowser
 * switches to the view. The view's load signals set the busy flag and are passed on as the pane's
 * own downloadComplete, titleChanged and statusTextChanged signals, so owners never connect to the
 * engine directly. Typed text must pass opensAsAddress before navigateTo loads it.
 */
#include "gui/shell/browserpane.h"

#include <QLabel>
#include <QStackedLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace qm::gui {

BrowserPane::BrowserPane(QWidget *parent)
    : QWidget(parent), m_view(new QWebEngineView(this)), m_mask(new QLabel(this)),
      m_stack(new QStackedLayout(this))
{
    m_view->setObjectName(QStringLiteral("Navegador"));
    m_mask->setObjectName(QStringLiteral("LblMsk"));
    m_mask->setText(initialMaskCaption());
    m_mask->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_mask->setFrameShape(QFrame::Box);
    m_mask->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: #808080; border: 1px solid #808080;"
                       " font-family: Arial; font-size: 9pt; font-weight: bold; padding: 4px; }"));
    m_mask->setAutoFillBackground(true);

    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_mask);
    m_stack->addWidget(m_view);
    // The mask starts on top, so the view stays hidden until a caller switches to it.
    m_stack->setCurrentWidget(m_mask);

    connect(m_view, &QWebEngineView::loadStarted, this, [this] { m_busy = true; });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // The busy flag clears before the signal goes out, so slots already see isBusy as false.
        m_busy = false;
        emit downloadComplete(ok);
    });
    connect(m_view, &QWebEngineView::titleChanged, this, &BrowserPane::titleChanged);
    // The engine has no status line of its own: the hovered link's target is the status text.
    connect(m_view->page(), &QWebEnginePage::linkHovered, this, &BrowserPane::statusTextChanged);
    connect(m_view, &QWebEngineView::loadProgress, this, [this](int percent) {
        // Below 100 percent the status names the address being loaded; at 100 it reads "Done".
        if (percent < 100)
            emit statusTextChanged(tr("Loading %1...").arg(m_view->url().toDisplayString()));
        else
            emit statusTextChanged(tr("Done"));
    });
}

bool BrowserPane::opensAsAddress(const QString &text)
{
    const QUrl address = QUrl::fromUserInput(text.trimmed());
    // Empty or blank text gives an empty URL and is rejected.
    if (!address.isValid() || address.isEmpty())
        return false;
    const QString scheme = address.scheme();
    const bool web = scheme == u"http" || scheme == u"https" || scheme == u"ftp";
    return !web || !address.host().isEmpty();
}

bool BrowserPane::navigateTo(const QString &text)
{
    if (!opensAsAddress(text))
        return false;
    // The same trimming and conversion as the check, so what loads is exactly what passed.
    m_view->load(QUrl::fromUserInput(text.trimmed()));
    return true;
}

bool BrowserPane::browserShown() const
{
    return m_stack->currentWidget() == m_view;
}

void BrowserPane::showBrowser()
{
    m_stack->setCurrentWidget(m_view);
}

void BrowserPane::setMaskCaption(const QString &text)
{
    m_mask->setText(text);
}

void BrowserPane::back()
{
    m_view->back();
}

void BrowserPane::forward()
{
    m_view->forward();
}

void BrowserPane::stop()
{
    m_view->stop();
}

void BrowserPane::refresh()
{
    m_view->reload();
}

} // namespace qm::gui
