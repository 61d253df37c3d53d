// The reading of a results page: each input line is one element of the document, "TAG",
// class and value separated by tabs. The cleaned addresses are accepted ones, each once.
#include "fuzzinput.h"

#include "serp/resultspage.h"

#include <QSet>

using qm::web::DocumentElement;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    qm::web::DocumentElements elements;
    for (const QByteArray &line : qm::fuzz::bytesOf(data, size).split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        elements.append(DocumentElement{QString::fromUtf8(fields.value(0)),
                                        QString::fromUtf8(fields.value(1)),
                                        QString::fromUtf8(fields.value(2))});
    }

    qm::serp::readResultsTotal(elements);
    const QStringList collected = qm::serp::collectResultUrls(elements);
    FUZZ_CHECK(collected.size() <= elements.size());
    const QStringList cleaned = qm::serp::cleanResultUrls(collected);
    QSet<QString> keys;
    for (const QString &address : cleaned) {
        FUZZ_CHECK(qm::serp::urlAccepted(address));
        FUZZ_CHECK(collected.contains(address));
        FUZZ_CHECK(!keys.contains(address.toCaseFolded()));
        keys.insert(address.toCaseFolded());
    }
    FUZZ_CHECK(qm::serp::cleanResultUrls(cleaned) == cleaned);
    return 0;
}
