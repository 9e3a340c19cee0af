#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Every file the program reads or writes is Windows-1251 text without a
// byte-order mark. Inside the program all text is QString.

// Encodes text as Windows-1251. A character the code page cannot hold is
// never dropped or replaced by '?': it is written as the decimal character
// reference "&#N;" of its Unicode code point (one reference per code point,
// characters outside the BMP included), which a browser renders as the
// character itself.
QByteArray EncodeCp1251(QStringView text);

// EncodeCp1251(text) appended to out, without a byte array of its own.
void AppendCp1251(QByteArray &out, QStringView text);

// Decodes Windows-1251 bytes. Character references are left as they are.
QString DecodeCp1251(QByteArrayView bytes);

// True when the code page holds the code point, so EncodeCp1251 writes it
// as one byte.
bool IsCp1251Encodable(char32_t codePoint);
