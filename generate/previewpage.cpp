/*
 * Builds the classic preview page as one CRLF text, split into lines at the end, and makes the
 * addresses it holds. PreviewPageLink percent-encodes a path first; MenuPreviewPage then only
 * HTML-escapes the result, so an address is encoded once.
 */
#include "previewpage.h"

#include "document/textlist.h"
#include "scripttext.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

QStringList MenuPreviewPage(const MenuDocument &document, const QString &markupUrl,
                            const QString &styleUrl, const QString &behaviourUrl)
{
    // For heading and title only. The onclick takes the raw name through ScriptIdentifier and
    // escapes that afterwards, since the browser undoes HTML escaping before it reads the script.
    const QString name = document.NAME_ID.toHtmlEscaped();
    const QString count = QString::number(document.elements.size());
    const QString text = u"<html>\r\n"
                         u"<head>\r\n"
                         u"<meta charset=\"windows-1251\">\r\n"
                         u"<title>Просмотр меню "_s
        + name
        + u"</title>\r\n"
          u"<!-- Страница без DOCTYPE: LEFT и TOP меню заданы без единиц измерения\r\n"
          u"     и действуют только в режиме совместимости. -->\r\n"
          u"<link rel=\"stylesheet\" type=\"text/css\" href=\""_s
        + styleUrl.toHtmlEscaped()
        + u"\">\r\n"
          u"<script type=\"text/javascript\" src=\""_s
        + behaviourUrl.toHtmlEscaped()
        + u"\"></script>\r\n"
          u"</head>\r\n"
          u"<body>\r\n"
          u"<h1>Меню «"_s
        + name + u"», элементов: "_s + count
        + u"</h1>\r\n"
          u"<p><a href=\"#\" onclick=\"Show"_s
        + ScriptIdentifier(document.NAME_ID).toHtmlEscaped()
        + u"(); return false;\">Показать меню</a></p>\r\n"
          u"<script type=\"text/javascript\" src=\""_s
        + markupUrl.toHtmlEscaped()
        + u"\"></script>\r\n"
          u"</body>\r\n"
          u"</html>"_s;
    return SplitTextList(text);
}

QString PreviewPageLink(const QString &pageDir, const QString &filePath)
{
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    // Both sides are absolute by now, so the current folder cancels out: page folder "out/pages"
    // and file "out/css/a b.css" give "../css/a b.css", returned as "../css/a%20b.css".
    const QString relative = QDir(QFileInfo(pageDir).absoluteFilePath()).relativeFilePath(absolute);
    if (QDir::isAbsolutePath(relative))
        return QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
    // '/' is exempt so that separators survive; the encoded bytes are plain ASCII, so Latin-1
    // loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(relative, QByteArrayLiteral("/")));
}
