/*
 * Parses one command's command line and reads its numeric options under a single digits-only rule.
 * parseCommandLine deals with parse errors and --help before any option is read. Each read*Option
 * function then goes through reportedNumber, which applies readWholeNumber and prints the refusal
 * line to stderr, so callers only test for an empty result. Timeouts come in as seconds and leave
 * as milliseconds.
 */
#include "arguments.h"

#include "command.h"
#include "output.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace qm::cli {

namespace {

QString rangeText(NumberRange range)
{
    return QStringLiteral("a whole number from %1 to %2").arg(range.minimum).arg(range.maximum);
}

std::optional<qint64> reportedNumber(const QCommandLineParser &parser, const QString &command,
                                     const QString &option, NumberRange range, const QString &rule)
{
    // An option that was not given yields its default value or empty text, and empty text is
    // refused like any other bad value.
    const std::optional<qint64> value = readWholeNumber(parser.value(option), range);
    if (!value)
        printErrorLine(command + QStringLiteral(": --") + option + QStringLiteral(" takes ") +
                       rule + u'.');
    return value;
}

} // namespace

std::optional<int> parseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    const QString &command)
{
    if (!parser.parse(arguments)) {
        printErrorLine(command + QStringLiteral(": ") + parser.errorText() +
                       QStringLiteral(" See --help."));
        return kExitRefused;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The help is the parser's own, with the command's name where the program's would be.
        QString help = parser.helpText();
        const QString program = QCoreApplication::arguments().value(0);
        if (!program.isEmpty() && help.startsWith(QStringLiteral("Usage: ") + program))
            help.replace(7, program.size(), QStringLiteral("quillomat-cli ") + command);
        if (help.endsWith(u'\n'))
            help.chop(1);
        printLine(help);
        return kExitOk;
    }
    return std::nullopt;
}

std::optional<qint64> readWholeNumber(const QString &text, NumberRange range)
{
    // 18 digits always fit in 64 bits; longer texts are out of every range anyway.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // c.unicode() - u'0' is the digit's value; for "42" value goes 0*10+4 = 4, then 4*10+2 =
        // 42.
        value = value * 10 + (c.unicode() - u'0');
    }
    // Both ends of the range are inclusive, so for kParallelRange 1 and 32 are accepted and 0 and
    // 33 are not.
    if (value < range.minimum || value > range.maximum)
        return std::nullopt;
    return value;
}

std::optional<int> readParallelOption(const QCommandLineParser &parser, const QString &command,
                                      const QString &option)
{
    const auto value =
        reportedNumber(parser, command, option, kParallelRange, rangeText(kParallelRange));
    // The narrowing to int is exact because kParallelRange tops out at 32.
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

std::optional<qint64> readTimeoutOption(const QCommandLineParser &parser, const QString &command,
                                        const QString &option)
{
    const auto seconds = reportedNumber(parser, command, option, kTimeoutSecondsRange,
                                        QStringLiteral("a whole number of seconds from %1 to %2")
                                            .arg(kTimeoutSecondsRange.minimum)
                                            .arg(kTimeoutSecondsRange.maximum));
    // The largest allowed value, 86,400 seconds, becomes 86,400,000 ms, well inside qint64; 0
    // stays 0 and so still means no limit.
    return seconds ? std::optional<qint64>(*seconds * 1000) : std::nullopt;
}

std::optional<qint64> readNumberOption(const QCommandLineParser &parser, const QString &command,
                                       const QString &option, NumberRange range)
{
    return reportedNumber(parser, command, option, range, rangeText(range));
}

} // namespace qm::cli
