// Page body decoding: the first line is the Content-Type header, the rest the body.
#include "fuzzinput.h"

#include "web/textdecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = qm::fuzz::bytesOf(data, size);
    const qm::fuzz::SplitInput input = qm::fuzz::splitAtFirstLine(bytes);

    const QString text = qm::web::decodePageBody(input.rest, input.head);
    // No decoder makes more characters than there are bytes.
    FUZZ_CHECK(text.size() <= input.rest.size());
    const QByteArray charset = qm::web::charsetFromContentType(input.head);
    FUZZ_CHECK(charset == charset.toLower());

    // Every byte is one character in Windows-1252.
    FUZZ_CHECK(qm::web::decodeWindows1252(bytes).size() == bytes.size());
    qm::web::charsetFromMeta(bytes);
    return 0;
}
