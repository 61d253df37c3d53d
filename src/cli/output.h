#pragma once

#include <QJsonDocument>
#include <QString>
#include <QStringList>

namespace qm::cli {

// Writes text as UTF-8 to standard output or standard error, a line at a time.
void printLine(const QString &line);
void printErrorLine(const QString &line);
void printJson(const QJsonDocument &document);

// CR, LF and TAB written as \r \n \t, so one record stays on one line of tab-separated text.
QString escapeControlCharacters(const QString &text);

// Checks the files a command is to write before its job starts. The first that cannot be
// written is reported as "COMMAND: cannot write PATH: REASON" and false returned, so the
// command exits before any work is done. Empty paths are files not asked for.
bool destinationsWritable(const QString &command, const QStringList &paths);

// True when standard error is a terminal, where progress lines are welcome.
bool stderrIsTerminal();

} // namespace qm::cli
