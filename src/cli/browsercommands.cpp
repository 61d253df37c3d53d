#include "command.h"

// The commands that need the browser engine, as quillomat-cli lists them: they carry no run
// of their own here, since the browser helper runs them (browserhelper.h, browserruns.h).

namespace qm::cli {

Command elementsCommand()
{
    return {QStringLiteral("elements"),
            QStringLiteral("Print the elements of a page as the browser engine sees them."),
            true,
            {}};
}

Command harvestCommand()
{
    return {QStringLiteral("harvest"),
            QStringLiteral("Harvest the meta tags and keywords of the pages a page links to."),
            true,
            {}};
}

Command serpCommand()
{
    return {QStringLiteral("serp"),
            QStringLiteral("Count terms in the results of a search, per range of results pages."),
            true,
            {}};
}

} // namespace qm::cli
