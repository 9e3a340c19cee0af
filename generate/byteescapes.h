#pragma once

#include <QByteArrayView>
#include <QChar>

#include <array>

// A value as Windows-1251 bytes (no NUL among them), and how far the bytes
// after it may be read: the writers below take sixteen bytes at a time, and
// never read past readable.
struct Cp1251Value
{
    const char *data = nullptr;
    qsizetype length = 0;
    const char *readable = nullptr; // at least data + length

    qsizetype size() const { return length; }
    QByteArrayView bytes() const { return QByteArrayView(data, length); }
    Cp1251Value sliced(qsizetype from) const { return {data + from, length - from, readable}; }
    Cp1251Value sliced(qsizetype from, qsizetype size) const
    {
        return {data + from, size, readable};
    }
};

// Writing a value given as Windows-1251 bytes (as a menu file holds it)
// straight from byte to bytes: what each byte becomes is made once, by
// writing the character the byte stands for through the text's own escaping
// rules (so the rules stay in one place), and a value is then written
// through the table, sixteen bytes at a time where they stand as they are.
class ByteEscapes
{
public:
    // At most this many bytes stand for one byte of a value.
    static constexpr qsizetype MaxBytesPerByte = 8;
    // And the room write() needs beyond that for a whole value.
    static constexpr qsizetype Slack = 16;

    // write(out, c) writes character c at out and returns the end.
    template <typename Write>
    explicit ByteEscapes(Write write)
    {
        for (int byte = 0; byte < 256; ++byte) {
            char written[2 * MaxBytesPerByte];
            const qsizetype size = write(written, Character(static_cast<unsigned char>(byte)))
                - written;
            set(static_cast<unsigned char>(byte), written, size);
        }
        plan();
    }

    // value written at out, which has room for MaxBytesPerByte bytes per
    // byte of it and Slack more; returns the end.
    char *write(char *out, const Cp1251Value &value) const;

private:
    static QChar Character(unsigned char byte);
    void set(unsigned char byte, const char *written, qsizetype size);
    void plan();

    // What a byte becomes: one entry of sixteen bytes, read at once.
    struct alignas(16) Entry
    {
        char bytes[MaxBytesPerByte];
        unsigned char size;
        bool changed; // not written as the byte itself
    };
    std::array<Entry, 256> m_entries{};
    // Which bytes a block of sixteen is tested for (all others stand as they
    // are): bytes from 0x80, control characters, and up to three others.
    bool m_highChanged = false;
    bool m_controlsChanged = false;
    std::array<char, 3> m_others{};
    bool m_blocks = true; // false: more others than that, byte by byte
};
