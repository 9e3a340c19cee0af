#pragma once

// Menu files that break the usual shape, and very large ones: what the
// loader and tessarin-cli must read as the rules say.

#include "testsupport.h"

#include <QByteArray>
#include <QList>

namespace testsupport {

using namespace Qt::StringLiterals;

// Small menu files that break the usual shape, with the document the loader
// must make of each. (Files it refuses are in faultfixtures.h,
// MenuContentCases.)
struct OddInput
{
    const char *name;
    QByteArray bytes;
    MenuDocument expected;
};

template <qsizetype N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

inline QList<OddInput> OddInputs()
{
    QByteArray highBytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        highBytes.append(char(byte));
    return {
        // LF CR is two line ends, so "LEFT=1" and "TOP=2" take lines 2 and
        // 4 and the line between them is the empty 3rd; line 4 is then an
        // element line too, without separator.
        {"mixed line ends",
         QByteArray("NAME_ID=A\nLEFT=1\n\rTOP=2\rHome   {index.html}\r\n\rNews   {news.html}"),
         MenuDocument{u"A"_s,
                      u"1"_s,
                      u"2"_s,
                      {u"TOP=2   {}"_s, u"Home   {index.html}"_s, u"News   {news.html}"_s}}},
        // The NUL is dropped and the text goes on: the TOP line after it is
        // read, as an element too.
        {"NUL in the middle",
         Bytes("NAME_ID=A\r\nLEFT=1\r\nHome   {index.html}\r\nNe\0ws   {news.html}\r\nTOP=9\r\n"),
         MenuDocument{u"A"_s, u"1"_s, u"9"_s, {u"News   {news.html}"_s, u"TOP=9   {}"_s}}},
        {"Windows-1251 letters",
         QByteArray("NAME_ID=\xcc\xe5\xed\xfe\r\nLEFT=\xa8\xb8\r\nTOP=\x88\x98\xb9\r\n"
                    "\xc3\xeb\xe0\xe2\xed\xe0\xff   {\xe0.html}\r\n"),
         MenuDocument{u"Меню"_s, u"Ёё"_s, u"€\u0098№"_s, {u"Главная   {а.html}"_s}}},
        {"every byte from 0x80 to 0xFF", "NAME_ID=H\r\nLEFT=0\r\nTOP=0\r\n" + highBytes + "\r\n",
         MenuDocument{u"H"_s,
                      u"0"_s,
                      u"0"_s,
                      {u"\u0402\u0403\u201a\u0453\u201e\u2026\u2020\u2021\u20ac\u2030\u0409\u2039"
                       u"\u040a\u040c\u040b\u040f"
                       u"\u0452\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u0098\u2122\u0459\u203a"
                       u"\u045a\u045c\u045b\u045f"
                       u"\u00a0\u040e\u045e\u0408\u00a4\u0490\u00a6\u00a7\u0401\u00a9\u0404\u00ab"
                       u"\u00ac\u00ad\u00ae\u0407"
                       u"\u00b0\u00b1\u0406\u0456\u0491\u00b5\u00b6\u00b7\u0451\u2116\u0454\u00bb"
                       u"\u0458\u0405\u0455\u0457"
                       u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя   {}"_s}}},
    };
}

// A file of about size bytes of element lines, each lineLength bytes long
// with its CR LF, after the three header lines.
inline QByteArray LargeMenuFile(qsizetype size, qsizetype lineLength)
{
    QByteArray bytes = "NAME_ID=Large\r\nLEFT=0\r\nTOP=0\r\n";
    bytes.reserve(size + lineLength);
    const QByteArray pad(lineLength, 'x');
    for (qsizetype i = 0; bytes.size() < size; ++i) {
        QByteArray line = "Item " + QByteArray::number(i) + "   {page" + QByteArray::number(i)
            + ".html}";
        line.append(pad.left(qMax<qsizetype>(0, lineLength - 2 - line.size())));
        bytes += line + "\r\n";
    }
    return bytes;
}

} // namespace testsupport
