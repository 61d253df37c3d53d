#include "crawledpagecodec.h"

#include <QDataStream>
#include <QIODevice>

namespace qm::site {

namespace {

// Changes with the layout, so that bytes of another layout are refused, never misread.
constexpr quint8 kLayout = 2;

// A field added to CrawledPage must be encoded here too, or pages kept out of memory would
// come back without it.
static_assert(sizeof(CrawledPage) == 144, "encode the new field of CrawledPage");

} // namespace

QByteArray encodeCrawledPage(const CrawledPage &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kLayout << page.ok << page.disallowed << qint32(page.status) << qint32(page.problem)
        << page.reason << page.address << page.finalAddress << page.html << page.links
        << qint32(page.tags.size());
    for (const qm::web::MetaEntry &tag : page.tags)
        out << qint32(tag.sequence) << tag.tagText << tag.name << tag.content << tag.pageUrl;
    return qCompress(bytes);
}

std::optional<CrawledPage> decodeCrawledPage(const QByteArray &bytes)
{
    const QByteArray plain = qUncompress(bytes);
    QDataStream in(plain);
    quint8 layout = 0;
    in >> layout;
    if (layout != kLayout)
        return std::nullopt;
    CrawledPage page;
    qint32 status = 0;
    qint32 problem = 0;
    qint32 count = 0;
    in >> page.ok >> page.disallowed >> status >> problem >> page.reason >> page.address >>
        page.finalAddress >> page.html >> page.links >> count;
    page.status = status;
    page.problem = qm::web::FetchError(problem);
    if (in.status() != QDataStream::Ok || count < 0)
        return std::nullopt;
    for (qint32 i = 0; i < count; ++i) {
        qm::web::MetaEntry tag;
        qint32 sequence = 0;
        in >> sequence >> tag.tagText >> tag.name >> tag.content >> tag.pageUrl;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        tag.sequence = sequence;
        page.tags.append(tag);
    }
    if (!in.atEnd())
        return std::nullopt;
    return page;
}

} // namespace qm::site
