// Parser scaling: times the registry file reader on a hive with many keys and term counting
// with a long term over a long text, so a change of algorithm shows as a change of figures.
//
// bench_parsers [registry-keys] [text-characters] [term-characters]
//               (default 40000 keys, 2000000 characters, a 1000-character term)

#include "serp/termcounting.h"
#include "store/registryfile.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <random>

namespace {

QString registryText(int keys)
{
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
    for (int i = 0; i < keys; ++i) {
        text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\Vandrel\\Bench\\Key%1]\n").arg(i);
        text += QStringLiteral("\"Name\"=\"value %1\"\n\"Count\"=dword:%2\n@=\"default\"\n\n")
                    .arg(i)
                    .arg(i, 8, 16, QLatin1Char('0'));
    }
    return text;
}

void benchRegistry(int keys)
{
    const QString text = registryText(keys);
    QElapsedTimer timer;
    timer.start();
    const auto parsed = qm::store::parseRegistryText(text);
    const qint64 parseMs = timer.elapsed();
    timer.restart();
    const QString written = qm::store::serializeRegistry(parsed.document);
    const qint64 writeMs = timer.elapsed();
    std::printf("registry: %d keys (%lld characters): parse %lld ms, write %lld ms, %lld keys "
                "read, %s\n",
                keys, static_cast<long long>(text.size()), static_cast<long long>(parseMs),
                static_cast<long long>(writeMs),
                static_cast<long long>(parsed.document.keys.size()),
                parsed.ok() && written == text ? "round trip exact" : "ROUND TRIP DIFFERS");
}

QString randomText(qsizetype size, std::mt19937 &random)
{
    static const QString letters = QStringLiteral("abcdefghij ABCDEFGHIJ ñé");
    std::uniform_int_distribution<qsizetype> pick(0, letters.size() - 1);
    QString text(size, Qt::Uninitialized);
    for (QChar &c : text)
        c = letters.at(pick(random));
    return text;
}

void benchTerm(const char *name, const QString &text, const QString &term, Qt::CaseSensitivity cs)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 count = qm::serp::countTermOccurrences(text, term, cs);
    std::printf("term counting, %s, %s: %lld ms, %lld occurrences\n", name,
                cs == Qt::CaseSensitive ? "case counts" : "case ignored",
                static_cast<long long>(timer.elapsed()), static_cast<long long>(count));
}

} // namespace

int main(int argc, char **argv)
{
    const int keys = argc > 1 ? std::atoi(argv[1]) : 40000;
    const qsizetype textSize = argc > 2 ? std::atoll(argv[2]) : 2000000;
    const qsizetype termSize = argc > 3 ? std::atoll(argv[3]) : 1000;

    benchRegistry(keys);

    // Worst case for a restarted search: every position matches.
    const QString same(textSize, u'a');
    const QString sameTerm(termSize, u'A');
    benchTerm("every position matches", same, sameTerm, Qt::CaseInsensitive);
    benchTerm("every position matches", same, QString(termSize, u'a'), Qt::CaseSensitive);

    // Near misses: the term differs from the text only in its last character.
    QString nearTerm(termSize, u'a');
    nearTerm.back() = u'b';
    benchTerm("near misses", same, nearTerm, Qt::CaseInsensitive);

    std::mt19937 random(20261213);
    const QString mixed = randomText(textSize, random);
    const QString mixedTerm = mixed.mid(textSize / 2, termSize);
    benchTerm("random text", mixed, mixedTerm, Qt::CaseInsensitive);
    benchTerm("random text", mixed, mixedTerm, Qt::CaseSensitive);
    return 0;
}
