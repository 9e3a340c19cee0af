#include "byteescapes.h"

#include "document/codepage.h"

#include <QtAlgorithms>

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSARIN_SSE2 1
#endif

QChar ByteEscapes::Character(unsigned char byte)
{
    return Cp1251Character(byte);
}

void ByteEscapes::set(unsigned char byte, const char *written, qsizetype size)
{
    Entry &entry = m_entries[byte];
    std::memcpy(entry.bytes, written, MaxBytesPerByte);
    entry.size = static_cast<unsigned char>(size);
    entry.changed = !(size == 1 && written[0] == char(byte));
}

void ByteEscapes::plan()
{
    int others = 0;
    for (int byte = 1; byte < 256; ++byte) {
        if (!m_entries[byte].changed)
            continue;
        if (byte >= 0x80)
            m_highChanged = true;
        else if (byte < 0x20 || byte == 0x7F)
            m_controlsChanged = true;
        else if (others < int(m_others.size()))
            m_others[others++] = char(byte);
        else
            m_blocks = false;
    }
    // Unused places repeat the first, or a byte that is never changed.
    for (int i = others; i < int(m_others.size()); ++i)
        m_others[i] = others > 0 ? m_others[0] : '\0';
}

char *ByteEscapes::write(char *out, const Cp1251Value &value) const
{
    const unsigned char *byte = reinterpret_cast<const unsigned char *>(value.data);
    const unsigned char *end = byte + value.length;
    const Entry *const entries = m_entries.data();
    // Bytes through the table, up to stop.
    const auto throughTable = [&](const unsigned char *stop) {
        for (; byte != stop; ++byte) {
            const Entry &entry = entries[*byte];
            std::memcpy(out, entry.bytes, MaxBytesPerByte);
            out += entry.size;
        }
    };
#ifdef TESSARIN_SSE2
    if (m_blocks) {
        const __m128i others[] = {_mm_set1_epi8(m_others[0]), _mm_set1_epi8(m_others[1]),
                                  _mm_set1_epi8(m_others[2])};
        const __m128i controls = _mm_set1_epi8(0x1F);
        const __m128i del = _mm_set1_epi8(0x7F);
        // The bytes of a block of sixteen that may change, as bits.
        const auto changing = [&](__m128i v) {
            __m128i mask = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, others[0]),
                                                     _mm_cmpeq_epi8(v, others[1])),
                                        _mm_cmpeq_epi8(v, others[2]));
            if (m_highChanged) // (signed: bytes from 0x80 are below zero)
                mask = _mm_or_si128(mask, _mm_cmplt_epi8(v, _mm_setzero_si128()));
            if (m_controlsChanged)
                mask = _mm_or_si128(mask,
                                    _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, controls), v),
                                                 _mm_cmpeq_epi8(v, del)));
            return uint(_mm_movemask_epi8(mask));
        };
        // Blocks are read from the value, and past its end as far as it may
        // be read; where less than a block may be, from a copy padded to
        // sixteen. A block is stored whole (the room holds it): where none of
        // its bytes change, that is all; else the bytes from the first that
        // changes to the block's end go through the table.
        const unsigned char *readable = reinterpret_cast<const unsigned char *>(value.readable);
        alignas(16) unsigned char tail[32];
        while (byte != end) {
            if (readable - byte < 16 && readable != tail + sizeof tail) {
                const qsizetype left = end - byte;
                std::memcpy(tail, byte, size_t(left));
                std::memset(tail + left, ' ', sizeof tail - size_t(left));
                byte = tail;
                end = tail + left;
                readable = tail + sizeof tail;
            }
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(byte));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
            const qsizetype left = end - byte;
            uint mask = changing(v);
            if (left < 16)
                mask &= (1u << left) - 1;
            if (mask == 0) {
                const qsizetype plain = qMin<qsizetype>(16, left);
                byte += plain;
                out += plain;
                continue;
            }
            const int plain = qCountTrailingZeroBits(mask);
            byte += plain;
            out += plain;
            throughTable(byte + qMin<qsizetype>(16 - plain, end - byte));
        }
        return out;
    }
#endif
    throughTable(end);
    return out;
}
