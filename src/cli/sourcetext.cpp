/*
 * Reads a text for the links and robots commands from a web address or a local file and passes it
 * on through callbacks. readSource picks the path by the address prefix, and withSource runs it in
 * its own event loop and turns the outcome into an exit code.
 */
#include "sourcetext.h"

#include "command.h"
#include "output.h"
#include "web/pagefetcher.h"
#include "web/textdecoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace qm::cli {

namespace {

bool isWebAddress(const QString &source)
{
    return source.startsWith(u"http://", Qt::CaseInsensitive) ||
           source.startsWith(u"https://", Qt::CaseInsensitive);
}

} // namespace

void readSource(const QString &command, const QString &source,
                std::function<void(const SourceText &)> done, std::function<void(int)> failed)
{
    if (!isWebAddress(source)) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            printErrorLine(command + u": cannot read " + source + u": " + file.errorString());
            // Both file outcomes are posted on a zero timer instead of being called at once, so
            // they run after withSource has entered exec; QCoreApplication::exit called before the
            // loop runs has no effect.
            QTimer::singleShot(0, [failed] { failed(kExitRefused); });
            return;
        }
        const SourceText read{source, qm::web::decodePageBody(file.readAll(), {}), 0};
        QTimer::singleShot(0, [done, read] { done(read); });
        return;
    }
    // The fetcher has no parent, and the finished handler frees it with deleteLater; because the
    // fetcher is the connection's context, the handler goes with it.
    auto *fetcher = new qm::web::PageFetcher;
    qm::web::FetchReply *reply = fetcher->fetch(source);
    QObject::connect(
        reply, &qm::web::FetchReply::finished, fetcher, [=](const qm::web::FetchResult &result) {
            fetcher->deleteLater();
            if (!result.ok()) {
                printErrorLine(command + u": could not fetch " + source + u": " + result.errorText);
                // A timeout gets its own exit code, and any other fetch failure gives
                // kExitFailure.
                failed(result.timedOut() ? kExitTimedOut : kExitFailure);
                return;
            }
            done({result.finalAddress, result.text, result.httpStatus});
        });
}

int withSource(const QString &command, const QString &source,
               const std::function<int(const SourceText &)> &use)
{
    // The callbacks set exitCode by reference. This holds because exec returns only after one of
    // them has called exit(0), and a nonzero exec result is treated as failure.
    int exitCode = kExitOk;
    readSource(
        command, source,
        [&](const SourceText &read) {
            exitCode = use(read);
            QCoreApplication::exit(0);
        },
        [&](int code) {
            exitCode = code;
            QCoreApplication::exit(0);
        });
    return QCoreApplication::exec() == 0 ? exitCode : kExitFailure;
}

} // namespace qm::cli
