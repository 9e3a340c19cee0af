/*
 * Empties the buffer that reserve() and commit() fill; finish() must come last, or the bytes still
 * held are lost.
 */
#include "chunkedoutput.h"

// The writer is kept by reference and must outlive this object.
ChunkedOutput::ChunkedOutput(const ByteChunkWriter &write, qsizetype chunkSize)
    : m_write(write)
    , m_chunkSize(chunkSize)
    , m_capacity(chunkSize + MaxReserve)
    , m_buffer(new char[size_t(m_capacity)]) // (left uninitialised: every byte is written first)
{
}

void ChunkedOutput::appendLarge(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype size = qMin(bytes.size(), MaxReserve);
        append(bytes.data(), size);
        bytes = bytes.sliced(size);
    }
}

void ChunkedOutput::handOn()
{
    if (!m_failed && m_used > 0 && !m_write(QByteArrayView(m_buffer.get(), m_used)))
        m_failed = true;
    // Reset even after a failure, so reserve() still has room to give.
    m_used = 0;
}

bool ChunkedOutput::finish()
{
    handOn();
    return !m_failed;
}
