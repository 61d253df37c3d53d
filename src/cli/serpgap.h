#pragma once

#include "text/result.h"

#include <QStringList>

#include <functional>

namespace qm::cli {

// A search whose top result addresses are read from an engine's results pages.
struct EngineQuery
{
    int engineIndex = 0;
    QString baseOverride; // replaces the engine's base address when not empty
    QString phrase;
    int top = 10;         // how many result addresses are wanted
    int paceSeconds = 10; // between two results pages
    qint64 timeoutMs = 60'000;
};

enum class EngineReadError
{
    CheckPage, // the engine showed a consent, CAPTCHA or "unusual traffic" page
    NoResults, // the results page held no result link
};

using EngineResults = text::Result<QStringList, EngineReadError>;
// Reads an engine's results pages; only the browser helper has one.
using EngineResultsReader = std::function<EngineResults(const EngineQuery &)>;

// The serp-gap command. With --engine it needs readEngine, so quillomat-cli hands such a command
// line to the browser helper (command.h, browserOption).
int runSerpGap(const QStringList &arguments, const EngineResultsReader &readEngine);

} // namespace qm::cli
