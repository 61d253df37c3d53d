// The hive file reader: whatever it understood, written back as the store writes it (UTF-8)
// and read again, is the same document, read without problems.
#include "fuzzinput.h"

#include "store/registryfile.h"

using namespace qm::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(qm::fuzz::bytesOf(data, size));
    const RegistryParseResult first = parseRegistryText(text);
    const QString written = serializeRegistry(first.document);
    const RegistryParseResult second = parseRegistryText(QString::fromUtf8(written.toUtf8()));
    FUZZ_CHECK(second.ok());
    FUZZ_CHECK(second.document == first.document);
    FUZZ_CHECK(serializeRegistry(second.document) == written);
    return 0;
}
