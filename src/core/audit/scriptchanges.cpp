/*
 * Compares the facts read from a page as sent with the facts read after its scripts ran. The
 * result holds the link targets found on one side only and the names of the search-relevant facts
 * that differ. rendered is always set.
 */
#include "scriptchanges.h"

#include <QSet>

namespace qm::audit {

namespace {

// Links are matched on their target alone. A target that repeats in links and is absent from other
// is listed once for each time it appears.
QStringList linksMissingFrom(const QList<PageLink> &links, const QList<PageLink> &other)
{
    QSet<QString> there;
    for (const PageLink &link : other)
        there.insert(link.to);
    QStringList missing;
    for (const PageLink &link : links) {
        if (!there.contains(link.to))
            missing.append(link.to);
    }
    return missing;
}

} // namespace

ScriptChanges compareRendering(const HtmlFacts &sent, const HtmlFacts &shown)
{
    ScriptChanges changes;
    changes.rendered = true;
    changes.renderedOnlyLinks = linksMissingFrom(shown.links, sent.links);
    changes.sentOnlyLinks = linksMissingFrom(sent.links, shown.links);
    // The fixed order of this table is the order of changedFacts. For example, a changed title and
    // a changed word count give "title", "words".
    const std::pair<const char *, bool> facts[] = {
        {"title", sent.title != shown.title},
        {"description", sent.description != shown.description},
        {"canonical", sent.canonical != shown.canonical},
        {"robots", sent.metaRobots != shown.metaRobots},
        {"h1", sent.h1 != shown.h1},
        {"words", sent.wordCount != shown.wordCount},
    };
    for (const auto &[name, changed] : facts) {
        if (changed)
            changes.changedFacts.append(QString::fromLatin1(name));
    }
    return changes;
}

} // namespace qm::audit
