#pragma once

#include "checkpage.h"
#include "web/documentelements.h"

#include <QObject>
#include <QString>

namespace qm::serp {

// Loads results pages on the analysis's behalf and reports each loaded document once.
// The window implements it with its browser, the command line with an offscreen page.
class ResultsPageSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts loading the address; a new load replaces one in progress.
    virtual void load(const QString &address) = 0;
    // Stops the load in progress: its document is not reported.
    virtual void stop() {}
    // What the last reported page showed besides its elements; a source that cannot tell
    // gives nothing, and its pages are taken as results.
    virtual LoadedPageSigns lastPageSigns() const { return {}; }

signals:
    // The document of the last load has completed (an error page gives its own elements).
    void loaded(const qm::web::DocumentElements &elements);
};

} // namespace qm::serp
