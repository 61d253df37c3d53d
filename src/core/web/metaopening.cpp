#include "metaopening.h"

#include <QtAlgorithms>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm::web {

namespace {

bool isMetaOpening(const char16_t *data, qsizetype size, qsizetype at)
{
    static constexpr char16_t kMeta[] = u"meta";
    if (size - at < 5)
        return false;
    for (int i = 0; i < 4; ++i) {
        // ASCII letters only: or-ing 0x20 maps 'M' to 'm' and nothing else onto 'm'.
        if ((data[at + 1 + i] | 0x20) != kMeta[i])
            return false;
    }
    return true;
}

} // namespace

// Pages run to megabytes, so candidates ('<' followed by 'm' or 'M') are picked eight
// characters at a time where the processor allows.
qsizetype nextMetaOpening(QStringView text, qsizetype from)
{
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#ifdef __SSE2__
    const __m128i open = _mm_set1_epi16('<');
    const __m128i letterM = _mm_set1_epi16('m');
    const __m128i lowerCase = _mm_set1_epi16(0x20);
    // Each step reads characters i .. i + 8: the block and the character after each one.
    for (; i + 9 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 1));
        const __m128i candidates = _mm_and_si128(
            _mm_cmpeq_epi16(block, open), _mm_cmpeq_epi16(_mm_or_si128(next, lowerCase), letterM));
        // Two mask bits per character.
        for (unsigned mask = unsigned(_mm_movemask_epi8(candidates)); mask != 0;
             mask &= mask - 1, mask &= mask - 1) {
            const qsizetype at = i + qCountTrailingZeroBits(mask) / 2;
            if (isMetaOpening(data, size, at))
                return at;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u'<' && isMetaOpening(data, size, i))
            return i;
    }
    return -1;
}

} // namespace qm::web
