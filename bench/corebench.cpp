// Loading and generating at 1,000, 10,000 and 100,000 elements. Each
// benchmark reports per_element, the time per element, which must stay flat
// as the menu grows: a quadratic step anywhere shows as a rising figure.

#include "document/codepage.h"
#include "document/elementline.h"
#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/markupscript.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A menu of a Russian site: Cyrillic captions (so the encoder does real work
// on every line) and plain links.
MenuDocument MenuOf(qsizetype count)
{
    MenuDocument document;
    document.NAME_ID = u"SiteMenu"_s;
    document.LEFT = u"10"_s;
    document.TOP = u"20"_s;
    document.elements.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        AppendElement(document.elements, u"Раздел сайта номер "_s + QString::number(i),
                      u"razdel/stranica"_s + QString::number(i) + u".html"_s);
    }
    return document;
}

QByteArray FileBytesOf(qsizetype count)
{
    return TextListBytes(MenuFileLines(MenuOf(count)));
}

void PerElement(benchmark::State &state, qsizetype count)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["per_element"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Cutting the decoded file into lines.
void SplitFileText(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const QString text = DecodeCp1251(FileBytesOf(count));
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitTextList(text));
    PerElement(state, count);
}

// From the file's lines to the document: header look-up and element parsing.
void DocumentFromLines(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const QStringList lines = SplitTextList(DecodeCp1251(FileBytesOf(count)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuDocumentFromLines(lines));
    PerElement(state, count);
}

// The whole loader: read, decode, cut, parse (the file stays in the page cache).
void LoadFile(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"menu.hmu"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(FileBytesOf(count)) < 0) {
        state.SkipWithError("cannot write the menu file");
        return;
    }
    file.close();
    for (auto _ : state) {
        MenuDocument document;
        if (!LoadMenuFile(path, &document))
            state.SkipWithError("cannot load the menu file");
        benchmark::DoNotOptimize(document);
    }
    PerElement(state, count);
}

// The markup script as text.
void MarkupScript(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const MenuDocument document = MenuOf(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuMarkupScript(document));
    PerElement(state, count);
}

// The markup script's file bytes by way of its text list, as the window
// writes it.
void MarkupScriptTextBytes(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const MenuDocument document = MenuOf(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextListBytes(MenuMarkupScript(document)));
    PerElement(state, count);
}

// The same bytes made entry by entry, as tessarin-cli writes them.
void MarkupScriptBytes(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const MenuDocument document = MenuOf(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuMarkupScriptBytes(document));
    PerElement(state, count);
}

// The menu file's bytes, as saving makes them.
void MenuFileBytes(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const MenuDocument document = MenuOf(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextListBytes(MenuFileLines(document)));
    PerElement(state, count);
}

} // namespace

#define TESSARIN_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(SplitFileText) TESSARIN_SIZES;
BENCHMARK(DocumentFromLines) TESSARIN_SIZES;
BENCHMARK(LoadFile) TESSARIN_SIZES;
BENCHMARK(MarkupScript) TESSARIN_SIZES;
BENCHMARK(MarkupScriptTextBytes) TESSARIN_SIZES;
BENCHMARK(MarkupScriptBytes) TESSARIN_SIZES;
BENCHMARK(MenuFileBytes) TESSARIN_SIZES;

BENCHMARK_MAIN();
