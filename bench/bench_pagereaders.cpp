// Page reader cost: reads every HTML file under a folder (for example a documentation tree)
// with the standard mode's link reader and with the audit's page facts reader, and prints the
// CPU time of each, best of the repetitions, so the audit's share of a crawl's CPU shows apart
// from fetching and storing.
//
// bench_pagereaders FOLDER [repetitions]   (default 5)

#include "audit/htmlfacts.h"
#include "web/standardlinks.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>

namespace {

struct Page
{
    QString address;
    QString html;
};

QList<Page> readPages(const QString &folder, qint64 *bytes)
{
    QList<Page> pages;
    QDirIterator files(folder, {QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray body = file.readAll();
        *bytes += body.size();
        pages.append({QStringLiteral("http://127.0.0.1/") + file.fileName().mid(folder.size() + 1),
                      QString::fromUtf8(body)});
    }
    return pages;
}

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 bestOf(int repetitions, const std::function<qint64()> &pass)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < repetitions; ++i) {
        // CPU time of this thread, so other work on the machine does not count.
        const qint64 start = threadCpuNanoseconds();
        const qint64 sink = pass();
        best = std::min(best, (threadCpuNanoseconds() - start) / 1000000);
        if (sink < 0)
            std::printf("?\n");
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_pagereaders FOLDER [repetitions]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    qint64 bytes = 0;
    const QList<Page> pages = readPages(folder, &bytes);
    const qint64 linksMs = bestOf(repetitions, [&] {
        qint64 links = 0;
        for (const Page &page : pages)
            links += qm::web::readStandardLinks(page.html, page.address).size();
        return links;
    });
    const qint64 factsMs = bestOf(repetitions, [&] {
        qint64 words = 0;
        for (const Page &page : pages)
            words += qm::audit::readHtmlFacts(page.html, page.address).wordCount;
        return words;
    });
    // A digest of every page's facts, to check that a faster reader reads the same.
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const Page &page : pages) {
        const qm::audit::HtmlFacts facts = qm::audit::readHtmlFacts(page.html, page.address);
        QStringList parts{facts.title,
                          facts.description,
                          facts.h1.join(u'|'),
                          QString::number(facts.wordCount),
                          facts.contentHash,
                          QString::number(facts.simhash),
                          QString::number(facts.links.size())};
        for (const qm::audit::PageLink &link : facts.links)
            parts << link.to << link.anchor << link.rel;
        digest.addData(parts.join(u'\n').toUtf8());
    }
    std::printf("facts digest %s\n", digest.result().toHex().constData());
    std::printf("%lld pages, %.1f MB: standard links %lld ms, audit facts %lld ms (%.2fx)\n",
                static_cast<long long>(pages.size()), bytes / 1e6, static_cast<long long>(linksMs),
                static_cast<long long>(factsMs), linksMs > 0 ? double(factsMs) / linksMs : 0.0);
    return 0;
}
