/*
 * Implements the robots command. It reads a robots.txt from an address or a local file, turns the
 * reply into rules for the named crawler, and prints one tab-separated line per address with the
 * decision and the deciding line. pathAndQueryOf reduces each address to the path and query the
 * rules match against. rulesOf chooses the rules by HTTP status, and printDecisions writes the
 * lines, carrying on past addresses it cannot read.
 */
#include "arguments.h"
#include "command.h"
#include "output.h"
#include "sourcetext.h"
#include "web/robotsrules.h"
#include "web/whatwgurl.h"

#include <QCommandLineParser>

namespace qm::cli {

namespace {

// The path and query robots.txt rules are matched with: those of an address, or the text
// itself when it is a path ("/a?b").
std::optional<QString> pathAndQueryOf(const QString &address)
{
    // A leading slash means the text is already a path: "/a?b" is used as it stands, query
    // included.
    if (address.startsWith(u'/'))
        return address;
    const auto url = qm::web::parseWhatwgUrl(address).url;
    // An address that does not parse, or one with an opaque path such as mailto:x, has no path to
    // match.
    if (!url || url->opaquePath)
        return std::nullopt;
    QString path;
    for (const std::string &segment : url->path)
        path += u'/' + QString::fromStdString(segment);
    if (path.isEmpty())
        path = QStringLiteral("/");
    // The fragment is left out; only the query follows the path.
    if (url->query)
        path += u'?' + QString::fromStdString(*url->query);
    return path;
}

// What a robots.txt reply stands for: a missing or forbidden file allows everything, a
// server error allows nothing.
qm::web::RobotsRules rulesOf(const SourceText &read, const QString &agent)
{
    // Checked in order: a status of 500 or more disallows everything, 300 to 499 allows
    // everything, and anything lower, such as 200, has its text parsed.
    if (read.httpStatus >= 500)
        return qm::web::RobotsRules::disallowAll();
    if (read.httpStatus >= 300)
        return qm::web::RobotsRules::allowAll();
    // Groups are chosen by the agent's product token, not by the whole User-Agent text.
    return qm::web::RobotsRules::parse(read.text, qm::web::productTokenOf(agent));
}

int printDecisions(const qm::web::RobotsRules &rules, const QStringList &addresses)
{
    // One unreadable address makes the exit code kExitRefused, but the other addresses are still
    // decided and printed.
    int exitCode = kExitOk;
    for (const QString &address : addresses) {
        const auto path = pathAndQueryOf(address);
        if (!path) {
            printErrorLine(QStringLiteral("robots: not an address or path: ") + address);
            exitCode = kExitRefused;
            continue;
        }
        const qm::web::RobotsRules::Decision decision = rules.decide(*path);
        // The address and the rule text are escaped so a CR, LF or TAB in them cannot break the
        // four-column row.
        QString line = escapeControlCharacters(address) + u'\t' +
                       (decision.allowed ? u"allowed"_qs : u"disallowed"_qs);
        // A rule with a positive line number came from the file, a rule without one stands for the
        // server-error case, and no rule means nothing matched.
        if (decision.rule && decision.rule->lineNumber > 0) {
            line += u'\t' + QString::number(decision.rule->lineNumber) + u'\t' +
                    escapeControlCharacters(decision.rule->lineText);
        } else if (decision.rule) {
            line += u"\t-\t(the server's error: nothing may be fetched)"_qs;
        } else {
            line += u"\t-\t(no rule matches)"_qs;
        }
        printLine(line);
    }
    return exitCode;
}

int runRobots(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads a robots.txt as the crawler does and prints, for each address, whether the "
        "named crawler may fetch it and the line that decided: address, allowed or "
        "disallowed, line number and text, tab-separated."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("source"),
                                 QStringLiteral("A robots.txt address, or a local file."));
    parser.addPositionalArgument(QStringLiteral("address"),
                                 QStringLiteral("Addresses or paths to check."),
                                 QStringLiteral("ADDRESS..."));
    const QCommandLineOption agent(QStringLiteral("user-agent"),
                                   QStringLiteral("The crawler's name (its User-Agent)."),
                                   QStringLiteral("name"));
    parser.addOption(agent);
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("robots")))
        return *exitCode;
    QStringList positional = parser.positionalArguments();
    // Needs the source, at least one address, and a user agent that is not only spaces.
    if (positional.size() < 2 || parser.value(agent).trimmed().isEmpty()) {
        printErrorLine(QStringLiteral(
            "robots: give a source, --user-agent NAME and at least one address. See --help."));
        return kExitRefused;
    }
    // The first positional argument is the source; the rest are the addresses to check.
    const QString source = positional.takeFirst();
    // The command returns whatever withSource returns for this source.
    return withSource(QStringLiteral("robots"), source, [&](const SourceText &read) {
        return printDecisions(rulesOf(read, parser.value(agent)), positional);
    });
}

} // namespace

Command robotsCommand()
{
    return {QStringLiteral("robots"),
            QStringLiteral("Check addresses against a robots.txt and show the deciding line."),
            false, runRobots};
}

} // namespace qm::cli
