#pragma once

#include "site/sitecrawl.h"

#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;

namespace qm::cli {

// What a standard crawl takes and what its site's requests carry: --depth N, --include and
// --exclude REGEX, --subdomains, --header "Name: value", --cookie "name=value", --auth USER.
QList<QCommandLineOption> scopeOptions();

// Whether any of them is given (they need the standard mode).
bool anyScopeOption(const QCommandLineParser &parser);

// Puts them into options->scope and options->requests; the password of --auth comes from
// QUILLOMAT_PASSWORD or the terminal. A value that breaks the rules is reported on stderr as
// "COMMAND: --OPTION ..." and gives false, so the caller exits with kExitRefused.
bool readScopeOptions(const QCommandLineParser &parser, const QString &command,
                      qm::site::SiteCrawlOptions *options);

} // namespace qm::cli
