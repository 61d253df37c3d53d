#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace qm::cli {

// The inclusive range a numeric option accepts.
struct NumberRange
{
    qint64 minimum = 0;
    qint64 maximum = 0;
};

inline constexpr NumberRange kParallelRange{1, 32};
inline constexpr NumberRange kTimeoutSecondsRange{0, 86'400};
// The spider run reads at most nine digits as its maximum.
inline constexpr NumberRange kMaxPagesRange{1, 999'999'999};

// Reads the command line of one command. An unknown option or a missing value is refused with
// exit 2, --help prints the command's help with exit 0: the exit code is returned then, and
// nothing when the command should go on.
std::optional<int> parseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    const QString &command);

// The one rule for numbers on the command line: decimal digits only (no sign, no blanks, no
// fraction) and inside the range. Anything else gives nothing.
std::optional<qint64> readWholeNumber(const QString &text, NumberRange range);

// Each reads one option by the rule above; a value that breaks it is reported on stderr as
// "COMMAND: --OPTION takes ..." and gives nothing, so the caller exits with kExitRefused.
std::optional<int> readParallelOption(const QCommandLineParser &parser, const QString &command,
                                      const QString &option = QStringLiteral("parallel"));
// Seconds on the command line, milliseconds from here on (0 waits without limit).
std::optional<qint64> readTimeoutOption(const QCommandLineParser &parser, const QString &command,
                                        const QString &option = QStringLiteral("timeout"));
std::optional<qint64> readNumberOption(const QCommandLineParser &parser, const QString &command,
                                       const QString &option, NumberRange range);

} // namespace qm::cli
