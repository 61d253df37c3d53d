#pragma once

#include "browser/pageloader.h"
#include "serp/checkpage.h"
#include "serp/resultspagesource.h"

#include <functional>

namespace qm::cli {

// Loads results pages in the offscreen browser engine on an analysis's behalf, with what the
// page showed besides its elements, so an engine's check page is told from results.
class BrowserResultsSource : public serp::ResultsPageSource
{
public:
    explicit BrowserResultsSource(qint64 timeoutMs);

    void load(const QString &address) override;
    serp::LoadedPageSigns lastPageSigns() const override { return m_signs; }
    // The rendered document of the last loaded page, as HTML, handed to done when it is read.
    void readHtml(std::function<void(const QString &)> done);

private:
    void readSigns(const web::DocumentElements &elements);

    browser::PageLoader m_loader;
    serp::LoadedPageSigns m_signs;
};

} // namespace qm::cli
