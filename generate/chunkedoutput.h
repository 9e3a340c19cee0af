#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

// Hands a file's bytes on in order, one chunk at a time; false when they
// could not be written (and nothing more should be made).
using ByteChunkWriter = std::function<bool(QByteArrayView chunk)>;

// Where a generator makes a file's bytes: one buffer, handed to a
// ByteChunkWriter each time it holds about a chunk and then used again, so
// that no file is ever held whole and the writer's write() is called once a
// chunk. Writers ask for room for what they are about to write (reserve),
// write into it directly and say where they stopped (commit).
//
// Once a write has failed nothing more is handed on: the buffer is only
// emptied, failed() tells the generator to stop, and finish() returns false.
class ChunkedOutput
{
public:
    static constexpr qsizetype DefaultChunkSize = 1 << 20;
    // The most one reserve() may ask for.
    static constexpr qsizetype MaxReserve = 512 * 1024;

    explicit ChunkedOutput(const ByteChunkWriter &write, qsizetype chunkSize = DefaultChunkSize);

    // Room for size bytes (at most MaxReserve) after what is held, handing
    // the held bytes on first when they leave less.
    char *reserve(qsizetype size)
    {
        if (m_capacity - m_used < size)
            handOn();
        return m_buffer.get() + m_used;
    }
    // What was written into reserved room ends at end.
    void commit(char *end) { m_used = end - m_buffer.get(); }

    void append(const char *bytes, qsizetype size)
    {
        char *at = reserve(size);
        std::memcpy(at, bytes, size_t(size));
        commit(at + size);
    }
    template <qsizetype N>
    void append(const char (&literal)[N])
    {
        append(literal, N - 1);
    }
    // Any number of bytes.
    void appendLarge(QByteArrayView bytes);

    // Hands the held bytes on once they make a chunk: called between the
    // pieces of a file (after each element), so the chunks stay near their
    // size whatever the pieces are.
    void pieceDone()
    {
        if (m_used >= m_chunkSize)
            handOn();
    }

    // Hands on what is held; whether every write succeeded.
    bool finish();
    bool failed() const { return m_failed; }

private:
    void handOn();

    const ByteChunkWriter &m_write;
    qsizetype m_chunkSize;
    qsizetype m_capacity;
    qsizetype m_used = 0;
    bool m_failed = false;
    std::unique_ptr<char[]> m_buffer;
};

// Writes text (QStringView, or a QByteArrayView of the reader's
// Windows-1251 bytes) into out through write(char *at, Text piece), which
// writes at most maxBytesPerUnit bytes per unit of its piece and may use
// PieceSlack bytes more room, and returns where it stopped. A long text goes
// in pieces that fit one reserve(), never cutting a surrogate pair.
inline constexpr qsizetype PieceSlack = 16;
template <typename Text, typename Write>
void WriteInPieces(ChunkedOutput &out, Text text, qsizetype maxBytesPerUnit, Write write)
{
    const qsizetype piece = (ChunkedOutput::MaxReserve - PieceSlack) / maxBytesPerUnit;
    qsizetype start = 0;
    while (text.size() - start > piece) {
        qsizetype size = piece;
        if constexpr (std::is_same_v<Text, QStringView>) {
            if (text.at(start + size - 1).isHighSurrogate())
                --size;
        }
        out.commit(
            write(out.reserve(size * maxBytesPerUnit + PieceSlack), text.sliced(start, size)));
        start += size;
    }
    const qsizetype rest = text.size() - start;
    out.commit(write(out.reserve(rest * maxBytesPerUnit + PieceSlack), text.sliced(start)));
}
