/*
 * Writes the command line's text and JSON to standard output and error as UTF-8, escapes CR, LF
 * and TAB for tab-separated records, checks output paths before a command runs, and tells whether
 * standard error is a terminal. Every line goes through writeLine, which adds the newline itself.
 * Error lines and JSON are flushed at once, while plain output lines are not flushed here.
 */
#include "output.h"

#include "store/filedestination.h"

#include <cstdio>
#include <unistd.h>

namespace qm::cli {

namespace {

void writeLine(FILE *stream, const QString &line)
{
    // The text is encoded once and written as raw bytes, so characters outside ASCII reach the
    // stream as UTF-8.
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
}

} // namespace

void printLine(const QString &line)
{
    writeLine(stdout, line);
}

void printErrorLine(const QString &line)
{
    writeLine(stderr, line);
    // Flushed at once so each error line appears right away and keeps its order with other lines
    // drawn on stderr.
    std::fflush(stderr);
}

void printJson(const QJsonDocument &document)
{
    const QByteArray bytes = document.toJson(QJsonDocument::Indented);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString escapeControlCharacters(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\r')
            escaped += QLatin1String("\\r");
        else if (c == u'\n')
            escaped += QLatin1String("\\n");
        else if (c == u'\t')
            escaped += QLatin1String("\\t");
        else
            escaped += c;
    }
    return escaped;
}

bool destinationsWritable(const QString &command, const QStringList &paths)
{
    for (const QString &path : paths) {
        // An empty path stands for a file not asked for, so it is skipped rather than checked.
        if (path.isEmpty())
            continue;
        if (const auto checked = qm::store::checkDestination(path); !checked) {
            printErrorLine(command + QStringLiteral(": cannot write ") + path +
                           QStringLiteral(": ") + checked.errorText());
            // Stops at the first failure, so only one path is ever reported.
            return false;
        }
    }
    return true;
}

bool stderrIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

} // namespace qm::cli
