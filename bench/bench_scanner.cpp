// Scanner throughput: scans a generated corpus of realistic pages with the meta tag scanner
// and compares it with one plain memmem pass for "<meta" over the same pages as UTF-8 bytes.
//
// bench_scanner [total-megabytes] [repetitions]   (default 200 MB, best of 3)

#include "web/metatagstore.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using qm::web::MetaTagStore;

namespace {

// These bounds feed the log-scale size distribution in makeCorpus; PageMaker::page can still
// overshoot a target by up to one block.
constexpr std::size_t kMinPageBytes = 20 * 1024;
constexpr std::size_t kMaxPageBytes = 2 * 1024 * 1024;
// Page text comes from kSeed and page sizes from kSeed + 1, so every run builds the same corpus.
constexpr unsigned kSeed = 20240611;

// The non-ASCII words make a page's UTF-8 byte count differ from its QString length, so the
// scanner also meets multibyte text.
const char *const kWords[] = {
    "shoes",  "boots",  "leather", "hosting", "design",   "garden",   "travel",  "museum", "river",
    "search", "engine", "market",  "price",   "review",   "handmade", "classic", "winter", "über",
    "diseño", "café",   "north",   "south",   "delivery", "service",  "quality", "family", "city"};

const char *const kMetaNames[] = {"description",    "keywords", "author",      "robots",
                                  "generator",      "rating",   "language",    "abstract",
                                  "classification", "viewport", "theme-color", "og:title"};

// Every draw comes from m_random, so for a given seed the order of calls fixes each page byte for
// byte.
class PageMaker
{
public:
    explicit PageMaker(unsigned seed) : m_random(seed) {}

    // Pages are built in this order: head, 10 to 30 meta tags, one style block, scripts until the
    // page reaches a third of the target, then body paragraphs until it reaches the target. With a
    // target of 90000, scripts are added while the page is under 30000 bytes and paragraphs while
    // it is under 90000.
    std::string page(std::size_t targetBytes)
    {
        std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head>\n";
        html += "<meta charset=\"utf-8\">\n<title>" + phrase(3, 8) + "</title>\n";
        const int tags = pick(10, 30);
        for (int i = 0; i < tags; ++i)
            html += metaTag();
        html += style(pick(2000, 20000));
        while (html.size() < targetBytes / 3)
            html += script(pick(5000, 60000));
        html += "</head>\n<body>\n";
        while (html.size() < targetBytes)
            html += paragraph();
        html += "</body></html>\n";
        return html;
    }

private:
    // Both bounds are inclusive.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    const char *word() { return kWords[pick(0, std::size(kWords) - 1)]; }

    std::string phrase(int low, int high)
    {
        std::string text;
        for (int n = pick(low, high); n > 0; --n) {
            text += word();
            if (n > 1)
                text += ' ';
        }
        return text;
    }

    std::string metaTag()
    {
        const char *name = kMetaNames[pick(0, std::size(kMetaNames) - 1)];
        // Four equally likely draws: 0 gives an uppercase tag, 1 gives the fixed http-equiv tag,
        // and 2 and 3 both fall through to the lowercase form. The memmem pass is case-sensitive
        // and so misses the uppercase quarter.
        switch (pick(0, 3)) {
        case 0:
            return std::string("<META NAME=\"") + name + "\" CONTENT=\"" + phrase(2, 20) + "\">\n";
        case 1:
            return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";
        default:
            return std::string("<meta name=\"") + name + "\" content=\"" + phrase(2, 30) +
                   "\" />\n";
        }
    }

    std::string style(int bytes)
    {
        std::string css = "<style>\n";
        // The size is checked before each rule is added, so the block can exceed `bytes` by one
        // rule.
        while (int(css.size()) < bytes) {
            css.append(".").append(word()).append("-").append(std::to_string(pick(1, 999)));
            css.append(" > a:hover { color: #").append(std::to_string(pick(100000, 999999)));
            css.append("; margin: 0 ").append(std::to_string(pick(0, 40))).append("px; }\n");
        }
        return css + "</style>\n";
    }

    std::string script(int bytes)
    {
        std::string js = "<script>\n";
        while (int(js.size()) < bytes) {
            // The script text holds "<div" inside strings and the words "meta" and "metadata", but
            // never "<meta". The scanner has to pass over this text, and memmem finds no hits in
            // it.
            js += "for (var i = 0; i < " + std::to_string(pick(1, 500)) +
                  "; ++i) { if (a[i] > b) "
                  "{ el.innerHTML = '<div class=\"" +
                  word() + "\">' + data[i] + '</div>'; } }\n";
            js += "var s = \"" + phrase(4, 12) + "\"; // metadata and meta-information\n";
        }
        return js + "</script>\n";
    }

    std::string paragraph()
    {
        std::string p = "<div class=\"row\"><p>";
        for (int n = pick(3, 12); n > 0; --n) {
            p += phrase(4, 16);
            p += pick(0, 3) == 0
                     ? " <a href=\"/" + std::string(word()) + ".html\">" + word() + "</a> "
                     : " <b>" + std::string(word()) + "</b> ";
        }
        return p + "</p></div>\n";
    }

    std::mt19937 m_random;
};

// Each page is stored twice: as bytes for the memmem pass and as a QString for the scanner. Both
// are converted before any timing starts.
struct Corpus
{
    std::vector<std::string> utf8;
    QList<QString> text;
    std::size_t utf8Bytes = 0;
};

Corpus makeCorpus(std::size_t totalBytes)
{
    Corpus corpus;
    PageMaker maker(kSeed);
    std::mt19937 sizes(kSeed + 1);
    // Page sizes spread evenly on a log scale between 20 KB and 2 MB.
    std::uniform_real_distribution<double> logSize(std::log(double(kMinPageBytes)),
                                                   std::log(double(kMaxPageBytes)));
    // The loop stops only after a page crosses `totalBytes`, so the corpus can exceed it by up to
    // one page.
    while (corpus.utf8Bytes < totalBytes) {
        // A draw halfway along the log range gives exp of the mean of the logs, sqrt(20480 ×
        // 2097152) ≈ 207,000 bytes.
        std::string page = maker.page(std::size_t(std::exp(logSize(sizes))));
        corpus.utf8Bytes += page.size();
        corpus.text.append(QString::fromUtf8(page.data(), qsizetype(page.size())));
        corpus.utf8.push_back(std::move(page));
    }
    return corpus;
}

// Returns the fastest of `repetitions` runs; with zero or fewer repetitions, `pass` never runs and
// 1e300 is returned.
template <typename Pass> double bestSeconds(int repetitions, Pass pass)
{
    double best = 1e300;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        pass();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    // A non-numeric argument reads as 0, which yields an empty corpus.
    const std::size_t megabytes = argc > 1 ? std::size_t(std::atol(argv[1])) : 200;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    const Corpus corpus = makeCorpus(megabytes * 1024 * 1024);
    const double mb = double(corpus.utf8Bytes) / (1024.0 * 1024.0);
    std::printf("corpus: %lld pages, %.1f MB as UTF-8 (seed %u), best of %d\n",
                static_cast<long long>(corpus.text.size()), mb, kSeed, repetitions);

    std::size_t found = 0;
    const double memmemSeconds = bestSeconds(repetitions, [&] {
        // The count is reset in each repetition, so the printed hits are those of one pass and not
        // a sum.
        found = 0;
        for (const std::string &page : corpus.utf8) {
            const char *at = page.data();
            const char *end = page.data() + page.size();
            while (
                (at = static_cast<const char *>(memmem(at, std::size_t(end - at), "<meta", 5)))) {
                ++found;
                // Searching resumes just after the match, so each "<meta" is counted once.
                at += 5;
            }
        }
    });

    // The timing includes constructing one MetaTagStore per page.
    std::size_t keptFresh = 0;
    const double freshSeconds = bestSeconds(repetitions, [&] {
        keptFresh = 0;
        for (const QString &page : corpus.text) {
            MetaTagStore store;
            store.scanMetaTags(page, QStringLiteral("http://bench.test/"),
                               MetaTagStore::ScanForm::Harvest);
            keptFresh += std::size_t(store.harvestTags().size());
        }
    });

    std::size_t keptShared = 0;
    const double sharedSeconds = bestSeconds(repetitions, [&] {
        // One store serves every page, and its harvestTags size is read once after the last page.
        MetaTagStore store;
        for (const QString &page : corpus.text)
            store.scanMetaTags(page, QStringLiteral("http://bench.test/"),
                               MetaTagStore::ScanForm::Harvest);
        keptShared = std::size_t(store.harvestTags().size());
    });

    // All three rates divide the same UTF-8 megabytes, even though the scanner reads QString text.
    const double memmemRate = mb / memmemSeconds;
    const double freshRate = mb / freshSeconds;
    const double sharedRate = mb / sharedSeconds;
    std::printf("memmem \"<meta\" over UTF-8:        %8.1f MB/s  (%zu hits)\n", memmemRate, found);
    // A ratio above 1 means the scanner outpaced the memmem pass.
    std::printf("scanMetaTags, fresh store a page: %8.1f MB/s  (%zu tags kept)  ratio %.2f\n",
                freshRate, keptFresh, freshRate / memmemRate);
    std::printf("scanMetaTags, one store for all:  %8.1f MB/s  (%zu tags kept)  ratio %.2f\n",
                sharedRate, keptShared, sharedRate / memmemRate);
    std::printf("MB/s counts the corpus's UTF-8 megabytes for every pass.\n");
    return 0;
}
