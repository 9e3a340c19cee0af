#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1251 at the file boundary. The program writes menu files and the
// classic web files as Windows-1251 text without a byte-order mark (the
// modern web files as UTF-8), and reads a file as Windows-1251 unless a
// byte-order mark says otherwise (document/menureader.h). Inside the
// program all text is QString.

// Encodes text as Windows-1251. A character the code page cannot hold is
// never dropped or replaced by '?': it is written as the decimal character
// reference "&#N;" of its Unicode code point (one reference per code point,
// characters outside the BMP included), which a browser renders as the
// character itself.
QByteArray EncodeCp1251(QStringView text);

// EncodeCp1251(text) appended to out, without a byte array of its own.
void AppendCp1251(QByteArray *out, QStringView text);

// At most this many bytes stand for one UTF-16 unit in Windows-1251: a
// character reference such as "&#65533;".
inline constexpr qsizetype Cp1251MaxBytesPerUnit = 8;

// EncodeCp1251 of the units [begin, end) written at out, which has room for
// Cp1251MaxBytesPerUnit bytes per unit; returns the end of what was written.
// (A high surrogate that ends the range stands alone, as at a text's end:
// do not cut a text between the two halves of a pair.)
char *WriteCp1251(char *out, const char16_t *begin, const char16_t *end);

// The character each byte stands for (U+FFFD for a byte the platform's
// converter does not map).
QChar Cp1251Character(unsigned char byte);

// Decodes Windows-1251 bytes. Character references are left as they are.
QString DecodeCp1251(QByteArrayView bytes);

// True when the code page holds the code point, so EncodeCp1251 writes it
// as one byte.
bool IsCp1251Encodable(char32_t codePoint);
