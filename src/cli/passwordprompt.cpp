/*
 * Gets the --auth password from the QUILLOMAT_PASSWORD environment variable, or else reads one
 * line from a terminal on standard input with echo off. EchoOff turns echo off for its lifetime
 * and puts the saved settings back when destroyed. askOnTerminal holds one only while reading, so
 * the prompt and the newline after it are written with echo in its normal state.
 */
#include "passwordprompt.h"

#include <QByteArray>

#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace qm::cli {

namespace {

// Restores the terminal's echo however the reading ends.
class EchoOff
{
public:
    EchoOff()
    {
        // When the settings cannot be read, echo is left as it is and nothing is restored later.
        if (tcgetattr(STDIN_FILENO, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // m_active records whether echo really changed; TCSAFLUSH drops input typed before the
        // change.
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

std::optional<QString> askOnTerminal(const QString &user)
{
    std::fprintf(stderr, "Password for %s: ", user.toLocal8Bit().constData());
    std::fflush(stderr);
    std::string line;
    {
        const EchoOff echoOff;
        // Reads up to a newline or end of input; the newline itself is not kept.
        for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
            line.push_back(char(c));
    }
    // The typed Enter did not echo, so the line on stderr is ended by hand.
    std::fputc('\n', stderr);
    // End of input with nothing read gives no password, while an empty line ended by Enter gives
    // an empty password.
    if (std::feof(stdin) && line.empty())
        return std::nullopt;
    return QString::fromLocal8Bit(QByteArray::fromStdString(line));
}

} // namespace

std::optional<QString> authPassword(const QString &user)
{
    // The variable wins whenever it is set, even to an empty value.
    if (qEnvironmentVariableIsSet("QUILLOMAT_PASSWORD"))
        return qEnvironmentVariable("QUILLOMAT_PASSWORD");
    // Without a terminal on standard input there is no one to ask.
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    return askOnTerminal(user);
}

} // namespace qm::cli
