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

#include <vector>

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

// With TESSARIN_BENCH_COLD set, every iteration starts with the caches
// holding none of its data, as a real run that loads or generates once does.
// Otherwise a small menu's data stays in the level-2 cache from one iteration
// to the next, which no large menu's can.
const bool Cold = qEnvironmentVariableIsSet("TESSARIN_BENCH_COLD");

void StartIteration(benchmark::State &state)
{
    if (!Cold)
        return;
    state.PauseTiming();
    static std::vector<char> other(256 << 20);
    for (size_t i = 0; i < other.size(); i += 64)
        other[i] = char(other[i] + 1);
    benchmark::ClobberMemory();
    state.ResumeTiming();
}

// Cutting the decoded file into lines.
void SplitFileText(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const QString text = DecodeCp1251(FileBytesOf(count));
    for (auto _ : state) {
        StartIteration(state);
        benchmark::DoNotOptimize(SplitTextList(text));
    }
    PerElement(state, count);
}

// From the file's lines to the document: header look-up and element parsing.
void DocumentFromLines(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const QStringList lines = SplitTextList(DecodeCp1251(FileBytesOf(count)));
    for (auto _ : state) {
        StartIteration(state);
        benchmark::DoNotOptimize(MenuDocumentFromLines(lines));
    }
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
        StartIteration(state);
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
    for (auto _ : state) {
        StartIteration(state);
        benchmark::DoNotOptimize(MenuMarkupScript(document));
    }
    PerElement(state, count);
}

// The markup script's file bytes by way of its text list, as the window
// writes it.
void MarkupScriptTextBytes(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const MenuDocument document = MenuOf(count);
    for (auto _ : state) {
        StartIteration(state);
        benchmark::DoNotOptimize(TextListBytes(MenuMarkupScript(document)));
    }
    PerElement(state, count);
}

// The same bytes made entry by entry, as tessarin-cli writes them.
void MarkupScriptBytes(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const MenuDocument document = MenuOf(count);
    for (auto _ : state) {
        StartIteration(state);
        benchmark::DoNotOptimize(MenuMarkupScriptBytes(document));
    }
    PerElement(state, count);
}

// The menu file's bytes, as saving makes them.
void MenuFileBytes(benchmark::State &state)
{
    const qsizetype count = state.range(0);
    const MenuDocument document = MenuOf(count);
    for (auto _ : state) {
        StartIteration(state);
        benchmark::DoNotOptimize(TextListBytes(MenuFileLines(document)));
    }
    PerElement(state, count);
}

} // namespace

int main(int argc, char **argv)
{
    // TESSARIN_BENCH_ONE_ITERATION runs each case once, for counting
    // instructions under callgrind (bench/flatness.sh --instructions).
    const bool once = qEnvironmentVariableIsSet("TESSARIN_BENCH_ONE_ITERATION");
    const std::pair<const char *, void (*)(benchmark::State &)> cases[] = {
        {"SplitFileText", SplitFileText},
        {"DocumentFromLines", DocumentFromLines},
        {"LoadFile", LoadFile},
        {"MarkupScript", MarkupScript},
        {"MarkupScriptTextBytes", MarkupScriptTextBytes},
        {"MarkupScriptBytes", MarkupScriptBytes},
        {"MenuFileBytes", MenuFileBytes},
    };
    for (const auto &[name, function] : cases) {
        benchmark::internal::Benchmark *registered = benchmark::RegisterBenchmark(name, function);
        registered->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
        if (once)
            registered->Iterations(1);
        else if (Cold)
            registered->Iterations(20);  // each iteration also sweeps 256 MB
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
