#pragma once

#include <QString>

#include <functional>

namespace qm::cli {

// A text the links and robots commands read: its address and its decoded text.
struct SourceText
{
    QString address; // where it was read from: the final address after redirects, or the file
    QString text;
    int httpStatus = 0; // 0 for a file
};

// Reads SOURCE, an http or https address (fetched, redirects followed) or a local file
// (decoded as a page body is), then calls done. On failure prints "COMMAND: ..." on stderr and
// calls failed with the exit code. Drives no event loop itself.
void readSource(const QString &command, const QString &source,
                std::function<void(const SourceText &)> done, std::function<void(int)> failed);

// Reads SOURCE as readSource does, in an event loop of its own, and hands the text to use;
// returns use's exit code, or the failure's.
int withSource(const QString &command, const QString &source,
               const std::function<int(const SourceText &)> &use);

} // namespace qm::cli
