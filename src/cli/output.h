#pragma once

#include <QJsonDocument>
#include <QString>

namespace qm::cli {

// Writes text as UTF-8 to standard output or standard error, a line at a time.
void printLine(const QString &line);
void printErrorLine(const QString &line);
void printJson(const QJsonDocument &document);

// CR, LF and TAB written as \r \n \t, so one record stays on one line of tab-separated text.
QString escapeControlCharacters(const QString &text);

// True when standard error is a terminal, where progress lines are welcome.
bool stderrIsTerminal();

} // namespace qm::cli
