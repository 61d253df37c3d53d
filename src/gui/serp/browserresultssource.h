#pragma once

#include "serp/resultspagesource.h"

#include <QPointer>

namespace qm::gui {

class MainWindow;

// Results pages loaded by the main window's browser on the analysis's behalf. While a load is
// pending the main window hands its completed document here instead of showing it as its own;
// once the analysis asks for nothing more, the browser is the main window's again.
class BrowserResultsSource : public serp::ResultsPageSource
{
    Q_OBJECT
public:
    explicit BrowserResultsSource(MainWindow *mainWindow, QObject *parent = nullptr);

    void load(const QString &address) override;
    // The browser stops loading and is the main window's again.
    void stop() override;
    // Gives the browser back (a Run that ends or is closed).
    void release();
    bool loading() const { return m_pending; }
    serp::LoadedPageSigns lastPageSigns() const override { return m_signs; }

private:
    void onDocumentComplete();
    void watchStatus();

    QPointer<MainWindow> m_main;
    bool m_pending = false;
    // The stale-run guard: bumped as a run starts or ends; a late reply of an older
    // generation is dropped.
    quint64 m_generation = 0;
    serp::LoadedPageSigns m_signs;
    QMetaObject::Connection m_statusWatch;
};

} // namespace qm::gui
