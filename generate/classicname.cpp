/*
 * Decides whether a menu's name can be used as script code in the classic files. The name is first
 * reduced to the word a script would read, then put through a fixed series of tests: identifier
 * grammar, reserved words, the same word with "s" in front, and names the window already holds.
 * The first test that hits sets both the kind and the word reported, and the later ones are not
 * run. The tables are constant and searched from front to back, so their order carries no meaning
 * and nothing is kept between calls.
 */
#include "classicname.h"

#include "scripttext.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// The language's reserved words, those of strict code included, and the two
// names code may not bind there (a function's "arguments" is its own).
constexpr std::string_view ReservedWords[] = {
    "arguments", "await",      "break",   "case",    "catch",      "class",     "const",
    "continue",  "debugger",   "default", "delete",  "do",         "else",      "enum",
    "eval",      "export",     "extends", "false",   "finally",    "for",       "function",
    "if",        "implements", "import",  "in",      "instanceof", "interface", "let",
    "new",       "null",       "package", "private", "protected",  "public",    "return",
    "static",    "super",      "switch",  "this",    "throw",      "true",      "try",
    "typeof",    "var",        "void",    "while",   "with",       "yield",
};

// Names every browser's window has, so that the menu's element, which the
// behaviour script finds by its id among the window's globals, is hidden
// behind them.
constexpr std::string_view WindowNames[] = {
    // Window: attributes and operations.
    "window",
    "self",
    "document",
    "name",
    "location",
    "history",
    "navigation",
    "customElements",
    "locationbar",
    "menubar",
    "personalbar",
    "scrollbars",
    "statusbar",
    "toolbar",
    "status",
    "close",
    "closed",
    "stop",
    "focus",
    "blur",
    "frames",
    "length",
    "top",
    "opener",
    "parent",
    "frameElement",
    "open",
    "navigator",
    "clientInformation",
    "originAgentCluster",
    "alert",
    "confirm",
    "prompt",
    "print",
    "postMessage",
    "captureEvents",
    "releaseEvents",
    "external",
    "event",
    "getSelection",
    "requestAnimationFrame",
    "cancelAnimationFrame",
    "requestIdleCallback",
    "cancelIdleCallback",
    "localStorage",
    "sessionStorage",
    "speechSynthesis",
    "visualViewport",
    "find",
    // The CSSOM's additions to Window.
    "getComputedStyle",
    "matchMedia",
    "screen",
    "moveTo",
    "moveBy",
    "resizeTo",
    "resizeBy",
    "innerWidth",
    "innerHeight",
    "scrollX",
    "pageXOffset",
    "scrollY",
    "pageYOffset",
    "scroll",
    "scrollTo",
    "scrollBy",
    "screenX",
    "screenLeft",
    "screenY",
    "screenTop",
    "outerWidth",
    "outerHeight",
    "devicePixelRatio",
    // WindowOrWorkerGlobalScope and its partial interfaces.
    "origin",
    "isSecureContext",
    "crossOriginIsolated",
    "reportError",
    "btoa",
    "atob",
    "setTimeout",
    "clearTimeout",
    "setInterval",
    "clearInterval",
    "queueMicrotask",
    "createImageBitmap",
    "structuredClone",
    "fetch",
    "caches",
    "indexedDB",
    "crypto",
    "performance",
    "trustedTypes",
    "scheduler",
    // EventTarget, and what every object inherits.
    "addEventListener",
    "removeEventListener",
    "dispatchEvent",
    "constructor",
    "hasOwnProperty",
    "isPrototypeOf",
    "propertyIsEnumerable",
    "toLocaleString",
    "toString",
    "valueOf",
    "__proto__",
    "__defineGetter__",
    "__defineSetter__",
    "__lookupGetter__",
    "__lookupSetter__",
    // GlobalEventHandlers and WindowEventHandlers.
    "onabort",
    "onafterprint",
    "onanimationcancel",
    "onanimationend",
    "onanimationiteration",
    "onanimationstart",
    "onauxclick",
    "onbeforeinput",
    "onbeforematch",
    "onbeforeprint",
    "onbeforetoggle",
    "onbeforeunload",
    "onblur",
    "oncancel",
    "oncanplay",
    "oncanplaythrough",
    "onchange",
    "onclick",
    "onclose",
    "oncommand",
    "oncontextlost",
    "oncontextmenu",
    "oncontextrestored",
    "oncopy",
    "oncuechange",
    "oncut",
    "ondblclick",
    "ondrag",
    "ondragend",
    "ondragenter",
    "ondragleave",
    "ondragover",
    "ondragstart",
    "ondrop",
    "ondurationchange",
    "onemptied",
    "onended",
    "onerror",
    "onfocus",
    "onformdata",
    "ongotpointercapture",
    "onhashchange",
    "oninput",
    "oninvalid",
    "onkeydown",
    "onkeypress",
    "onkeyup",
    "onlanguagechange",
    "onload",
    "onloadeddata",
    "onloadedmetadata",
    "onloadstart",
    "onlostpointercapture",
    "onmessage",
    "onmessageerror",
    "onmousedown",
    "onmouseenter",
    "onmouseleave",
    "onmousemove",
    "onmouseout",
    "onmouseover",
    "onmouseup",
    "onoffline",
    "ononline",
    "onpagehide",
    "onpagereveal",
    "onpageshow",
    "onpageswap",
    "onpaste",
    "onpause",
    "onplay",
    "onplaying",
    "onpointercancel",
    "onpointerdown",
    "onpointerenter",
    "onpointerleave",
    "onpointermove",
    "onpointerout",
    "onpointerover",
    "onpointerup",
    "onpopstate",
    "onprogress",
    "onratechange",
    "onrejectionhandled",
    "onreset",
    "onresize",
    "onscroll",
    "onscrollend",
    "onsecuritypolicyviolation",
    "onseeked",
    "onseeking",
    "onselect",
    "onselectionchange",
    "onselectstart",
    "onslotchange",
    "onstalled",
    "onstorage",
    "onsubmit",
    "onsuspend",
    "ontimeupdate",
    "ontoggle",
    "ontouchcancel",
    "ontouchend",
    "ontouchmove",
    "ontouchstart",
    "ontransitioncancel",
    "ontransitionend",
    "ontransitionrun",
    "ontransitionstart",
    "onunhandledrejection",
    "onunload",
    "onvolumechange",
    "onwaiting",
    "onwheel",
    // The language's globals.
    "globalThis",
    "undefined",
    "NaN",
    "Infinity",
    "isFinite",
    "isNaN",
    "parseFloat",
    "parseInt",
    "decodeURI",
    "decodeURIComponent",
    "encodeURI",
    "encodeURIComponent",
    "escape",
    "unescape",
    "Object",
    "Function",
    "Array",
    "Number",
    "Boolean",
    "String",
    "Symbol",
    "BigInt",
    "Date",
    "RegExp",
    "Error",
    "Map",
    "Set",
    "WeakMap",
    "WeakSet",
    "Promise",
    "Proxy",
    "Reflect",
    "JSON",
    "Math",
    "Intl",
    "Atomics",
    "ArrayBuffer",
    "DataView",
    // Interface objects a menu could be named after.
    "Window",
    "Document",
    "Element",
    "Node",
    "Text",
    "Comment",
    "Event",
    "History",
    "Location",
    "Navigation",
    "Navigator",
    "Screen",
    "Storage",
    "Range",
    "Selection",
    "Image",
    "Audio",
    "Option",
    "Notification",
    "URL",
    "File",
    "Blob",
    "Animation",
    // The behaviour script's own globals.
    "timer",
    "HideAll",
    "RequestHide",
    "KeepMenu",
    "menuItem_OnMouseMove",
    "menuItem_OnMouseLeave",
};

// Globals beginning with "s" that the markup script's assignment to
// "s" + name would break: read-only objects the assignment cannot replace,
// and setTimeout, which the behaviour script calls.
constexpr std::string_view PrefixedWindowNames[] = {
    "sessionStorage",
    "speechSynthesis",
    "scheduler",
    "setTimeout",
};

// Takes the table by reference to an array, so its length N is deduced and a word can be added to
// a table without a count to update. The match is exact and case-sensitive: "top" is found among
// the window names, "Top" is not.
template <std::size_t N>
bool Contains(const std::string_view (&words)[N], const QString &word)
{
    // Each entry is viewed as Latin-1 in place, without building a QString for every candidate.
    // That compares correctly because the table entries are plain ASCII; a letter outside Latin-1
    // in a table would never match.
    return std::any_of(std::begin(words), std::end(words), [&word](std::string_view candidate) {
        return QLatin1StringView(candidate.data(), qsizetype(candidate.size())) == word;
    });
}

// The characters a script identifier may start with and go on with.
bool IsIdentifierStart(char32_t c)
{
    // By category "$" is a currency symbol and "_" is connector punctuation, so the switch below
    // would refuse both as a first character.
    if (c == u'$' || c == u'_')
        return true;
    // Other_ID_Start, and letters that are pattern syntax.
    if (c == 0x1885 || c == 0x1886 || c == 0x2118 || c == 0x212E || c == 0x309B || c == 0x309C)
        return true;
    // U+2E2F has the category of a modifier letter, so it has to be refused before the switch,
    // which would accept it.
    if (c == 0x2E2F)
        return false;
    // The category decides for every script alike, so a Cyrillic letter starts an identifier as
    // well as a Latin one. A digit is Number_DecimalDigit and falls to the default, which is how
    // "1menu" fails on its first character.
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_Letter:
        return true;
    default:
        return false;
    }
}

// Accepts whatever may start an identifier and adds to it, so the two tests cannot disagree about
// letters.
bool IsIdentifierPart(char32_t c)
{
    // U+200C and U+200D, the zero-width non-joiner and joiner, are format characters. The switch
    // below has no case for that category, so they are let through here.
    if (IsIdentifierStart(c) || c == 0x200C || c == 0x200D)
        return true;
    // Other_ID_Continue.
    if (c == 0x00B7 || c == 0x0387 || (c >= 0x1369 && c <= 0x1371) || c == 0x19DA)
        return true;
    // Marks and digits are allowed once the word has begun, so "menu1" passes. The hyphen of
    // "main-menu" is dash punctuation, reaches the default and makes the whole word fail.
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Number_DecimalDigit:
    case QChar::Punctuation_Connector:
        return true;
    default:
        return false;
    }
}

// Works on code points, not UTF-16 units, so a letter outside the basic plane is judged as one
// character and not as two surrogates, neither of which is a letter. A lone surrogate fails.
bool IsIdentifier(const QString &word)
{
    const QList<uint> codePoints = word.toUcs4();
    // The empty test has to come first: it guards first() here and the begin() + 1 below. An empty
    // name therefore ends as NotIdentifier.
    if (codePoints.isEmpty() || !IsIdentifierStart(codePoints.first()))
        return false;
    // The first character has already been judged by the stricter rule. For a word of one
    // character the range is empty and all_of gives true.
    return std::all_of(codePoints.begin() + 1, codePoints.end(),
                       [](uint c) { return IsIdentifierPart(c); });
}

} // namespace

// A caller gets at most one problem, even for a name that would fail several tests, so after the
// user changes the name it has to be asked again.
std::optional<ClassicNameProblem> ClassicNameProblemOf(const QString &name)
{
    // References are resolved before any test, because the tests are about the word the script
    // sees. "&#105;f" is judged as "if" and reported as a reserved word; untouched, its "&" would
    // make it a mere NotIdentifier.
    const QString word = ResolveNumericReferences(name);
    // This goes first so that the later tests only meet well-formed, non-empty identifiers.
    if (!IsIdentifier(word))
        return ClassicNameProblem{ClassicNameProblemKind::NotIdentifier, word};
    // Only the bare word matters here. "Show" + name needs no test of its own, since no reserved
    // word in the table begins with "Show".
    if (Contains(ReservedWords, word))
        return ClassicNameProblem{ClassicNameProblemKind::ReservedWord, word};
    // Putting an ASCII letter before a valid identifier gives another valid identifier, so the
    // grammar is not tested again. What can change is the meaning: "witch" passes both tests
    // above, but becomes "switch" here and is reported with that word.
    const QString prefixed = u's' + word;
    if (Contains(ReservedWords, prefixed))
        return ClassicNameProblem{ClassicNameProblemKind::PrefixedReservedWord, prefixed};
    // The unprefixed word is looked up because the element is found by the bare name; a menu
    // called "status" would get the window's own property instead.
    if (Contains(WindowNames, word))
        return ClassicNameProblem{ClassicNameProblemKind::WindowProperty, word};
    // Only the short list is used for the prefixed word, not all of WindowNames. "cheduler" gives
    // "scheduler" and is reported, while "creen" gives "screen", which is in the long list only,
    // and is accepted.
    if (Contains(PrefixedWindowNames, prefixed))
        return ClassicNameProblem{ClassicNameProblemKind::WindowProperty, prefixed};
    return std::nullopt;
}
