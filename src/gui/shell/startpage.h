#pragma once

#include <QString>
#include <QStringList>

namespace qm::gui {

// Where the built-in browser starts and what Home opens.
struct StartPage
{
    // The search engine's .com host alone.
    static QString engineHost() { return QStringLiteral("www.google.com"); }
    // Where Home goes: QUILLOMAT_HOME_ADDRESS (a host, optionally with a port) when set, so
    // the program can work offline, else the engine's host.
    static QString homeAddress()
    {
        const QString fromEnvironment = qEnvironmentVariable("QUILLOMAT_HOME_ADDRESS");
        return fromEnvironment.isEmpty() ? engineHost() : fromEnvironment;
    }
    // The address box's text at start.
    static QString initialAddressText() { return QStringLiteral("http://") + homeAddress(); }
    // The engine's home page that keeps it from redirecting to a country site.
    static QString defaultStartPage()
    {
        return QStringLiteral("http://") + engineHost() + QStringLiteral("/ncr");
    }

    // The status text when the browser cannot open the start page.
    static QString refusedText(const QString &startPage)
    {
        return QStringLiteral("No page shown: the start page \"") + startPage +
               QStringLiteral("\" is not an address the browser can open.");
    }

    // "--start-page ADDRESS" (or "--start-page=ADDRESS") on the command line, else
    // QUILLOMAT_START_PAGE, else the default: so the program can start offline.
    static QString startPage(const QStringList &arguments)
    {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString &argument = arguments.at(i);
            if (argument == QStringLiteral("--start-page") && i + 1 < arguments.size())
                return arguments.at(i + 1);
            if (argument.startsWith(QStringLiteral("--start-page=")))
                return argument.mid(13);
        }
        const QString fromEnvironment = qEnvironmentVariable("QUILLOMAT_START_PAGE");
        return fromEnvironment.isEmpty() ? defaultStartPage() : fromEnvironment;
    }
};

} // namespace qm::gui
