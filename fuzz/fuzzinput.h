#pragma once

// What the harnesses share: turning the fuzzer's bytes into the inputs of a parser, and a
// check that stops the run (a finding) when a parser breaks a promise of its own.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qm::fuzz {

inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at its first line feed: the head (a base address, a header) and the rest.
struct SplitInput
{
    QByteArray head;
    QByteArray rest;
};

inline SplitInput splitAtFirstLine(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return {bytes, QByteArray()};
    return {bytes.left(end), bytes.mid(end + 1)};
}

[[noreturn]] inline void fail(const char *check, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, check);
    std::fflush(stderr);
    std::abort();
}

} // namespace qm::fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            qm::fuzz::fail(#condition, __FILE__, __LINE__);                                        \
    } while (false)
