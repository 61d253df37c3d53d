/*
 * Finds pairs of indexable pages whose 64-bit SimHashes are close but whose content hashes differ.
 * It reads one fingerprint per page, splits the hash into bands, and buckets pages by each band's
 * value. Only pages that share a bucket are compared, so the work is not every pair in the run.
 * Each kept pair is emitted in both directions and then sorted by page and target.
 */
#include "nearduplicates.h"

#include "audit/textmeasure.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace qm::history {

namespace {

struct Fingerprint
{
    QString address;
    QString contentHash;
    quint64 simhash;
};

} // namespace

StoreResult<QList<qm::audit::IssuePage>> findNearDuplicates(QSqlDatabase &db, qint64 run,
                                                            double similarity)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT address, content_hash, simhash FROM pages WHERE "
                                   "run = %1 AND indexability = 'indexable' AND word_count > 0 "
                                   "ORDER BY address")
                        .arg(run)))
        return qm::text::fail(StoreError::Unreadable, query.lastError().text());
    QList<Fingerprint> prints;
    while (query.next())
        prints.append({query.value(0).toString(), query.value(1).toString(),
                       quint64(query.value(2).toLongLong())});

    // Hashes at most maxBits apart agree on at least one of maxBits + 1 bands.
    const int maxBits = std::clamp(int(std::floor((1.0 - similarity) * 64 + 1e-9)), 0, 63);
    // Example: similarity 0.9 gives floor(0.1 * 64) = 6 allowed differing bits, hence 7 bands.
    const int bands = maxBits + 1;
    // A pair can meet in several bands; the set keeps it once. a < b holds because buckets are
    // filled in ascending index order.
    QSet<std::pair<int, int>> pairs;
    for (int band = 0; band < bands; ++band) {
        // With 7 bands the offsets are 0, 9, 18, 27, 36, 45, 54, and the widths are 9, 9, 9, 9, 9,
        // 9, 10.
        const int from = band * 64 / bands;
        const int width = (band + 1) * 64 / bands - from;
        // A single 64-bit band occurs when maxBits is 0; shifting by 64 is undefined, so the full
        // mask is used instead.
        const quint64 mask = width >= 64 ? ~quint64(0) : ((quint64(1) << width) - 1);
        QHash<quint64, QList<int>> buckets;
        for (int i = 0; i < prints.size(); ++i)
            buckets[(prints.at(i).simhash >> from) & mask].append(i);
        for (const QList<int> &bucket : std::as_const(buckets)) {
            for (int a = 0; a < bucket.size(); ++a) {
                for (int b = a + 1; b < bucket.size(); ++b) {
                    const Fingerprint &x = prints.at(bucket.at(a));
                    const Fingerprint &y = prints.at(bucket.at(b));
                    // Equal content hashes are exact duplicates and are reported elsewhere, not as
                    // near ones.
                    if (x.contentHash != y.contentHash &&
                        qm::audit::simhashSimilarity(x.simhash, y.simhash) >= similarity)
                        pairs.insert({bucket.at(a), bucket.at(b)});
                }
            }
        }
    }
    QList<qm::audit::IssuePage> found;
    for (const auto &[a, b] : std::as_const(pairs)) {
        found.append({prints.at(a).address, prints.at(b).address, QString()});
        found.append({prints.at(b).address, prints.at(a).address, QString()});
    }
    std::sort(found.begin(), found.end(), [](const auto &x, const auto &y) {
        return std::tie(x.page, x.target) < std::tie(y.page, y.target);
    });
    return found;
}

} // namespace qm::history
