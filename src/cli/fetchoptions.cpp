/*
 * Declares the fetch options that commands share (robots, User-Agent and per-host rate) and reads
 * them into PolitenessSettings. Defaults are filled in first, and each option overrides its
 * default only after its value is accepted. Any refusal returns nothing.
 */
#include "fetchoptions.h"

#include "output.h"

#include "store/programinfo.h"

#include <QCommandLineParser>

namespace qm::cli {

namespace {

const QString kIgnoreRobots = QStringLiteral("ignore-robots");
const QString kUserAgent = QStringLiteral("user-agent");
const QString kRate = QStringLiteral("rate");

} // namespace

QList<QCommandLineOption> fetchOptions()
{
    return {
        {kIgnoreRobots, QStringLiteral("Fetch pages the sites' robots.txt asks crawlers to leave "
                                       "alone, without reading robots.txt.")},
        {kUserAgent,
         QStringLiteral("The User-Agent header of every request (default \"%1\").")
             .arg(qm::store::defaultUserAgent()),
         QStringLiteral("TEXT")},
        {kRate,
         QStringLiteral("Most requests per second to one host, 0 to %1 (default 0: no limit).")
             .arg(kRateRange.maximum),
         QStringLiteral("N"), QStringLiteral("0")},
    };
}

std::optional<qm::web::PolitenessSettings> readFetchOptions(const QCommandLineParser &parser,
                                                            const QString &command)
{
    qm::web::PolitenessSettings settings;
    // Robots rules are respected unless --ignore-robots is given.
    settings.respectRobots = !parser.isSet(kIgnoreRobots);
    // The default agent is set first; --user-agent replaces it, but a value that isUsableUserAgent
    // rejects refuses the whole set.
    settings.userAgent = qm::store::defaultUserAgent();
    if (parser.isSet(kUserAgent)) {
        settings.userAgent = parser.value(kUserAgent);
        if (!qm::web::isUsableUserAgent(settings.userAgent)) {
            printErrorLine(command +
                           QStringLiteral(": --user-agent takes a text that is not blank and "
                                          "holds no control characters."));
            return std::nullopt;
        }
    }
    // The rate is read within kRateRange; the default 0 means no limit, as the help text says.
    const auto rate = readNumberOption(parser, command, kRate, kRateRange);
    if (!rate)
        return std::nullopt;
    // Narrowed to int for the settings field.
    settings.requestsPerSecond = int(*rate);
    return settings;
}

} // namespace qm::cli
