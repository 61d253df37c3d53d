#pragma once

#include "arguments.h"

#include "web/politenesssettings.h"

#include <QCommandLineOption>
#include <QList>

#include <optional>

class QCommandLineParser;

namespace qm::cli {

inline constexpr NumberRange kRateRange{0, qm::web::PolitenessSettings::kMaxRequestsPerSecond};

// How the commands that crawl treat the sites they visit: --ignore-robots, --user-agent TEXT
// and --rate N, the same on every such command.
QList<QCommandLineOption> fetchOptions();

// The settings the options give: robots.txt obeyed, the program's own User-Agent and no rate
// limit unless they say otherwise. A value that breaks the rules is reported on stderr as
// "COMMAND: --OPTION takes ..." and gives nothing, so the caller exits with kExitRefused.
std::optional<qm::web::PolitenessSettings> readFetchOptions(const QCommandLineParser &parser,
                                                            const QString &command);

} // namespace qm::cli
