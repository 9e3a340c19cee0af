// Loading and generating at 1,000, 10,000 and 100,000 elements. Each
// benchmark reports per_element, the time per element, which must stay flat
// as the menu grows: a quadratic step anywhere shows as a rising figure.

#include "benchmenu.h"

#include "document/codepage.h"
#include "document/elementline.h"
#include "document/menufile.h"
#include "document/menureader.h"
#include "document/textlist.h"
#include "generate/markupscript.h"
#include "generate/modern/modernprofile.h"
#include "generate/scripttext.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray FileBytesOf(qsizetype count)
{
    return TextListBytes(MenuFileLines(BenchMenuOf(count)));
}

void PerElement(benchmark::State &state, qsizetype count)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["per_element"] = benchmark::Counter(double(count),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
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

// A case that times work(input) on the input made for its element count.
template <typename MakeInput, typename Work>
std::function<void(benchmark::State &)> Case(MakeInput makeInput, Work work)
{
    return [makeInput, work](benchmark::State &state) {
        const qsizetype count = state.range(0);
        const auto input = makeInput(count);
        for (auto _ : state) {
            StartIteration(state);
            benchmark::DoNotOptimize(work(input));
        }
        PerElement(state, count);
    };
}

QString FileTextOf(qsizetype count)
{
    return DecodeCp1251(FileBytesOf(count));
}

QStringList FileLinesOf(qsizetype count)
{
    return SplitTextList(FileTextOf(count));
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

// Escaping one 8 MB caption into the markup script's bytes: apostrophes,
// each of which becomes two characters, against letters, which stand as
// they are. One pass either way: the two figures differ by the bytes
// written, not by a power of the length.
void EscapeCaption(benchmark::State &state, char16_t c)
{
    const QString caption(8 * 1024 * 1024, QChar(c));
    QByteArray out(caption.size() * ScriptTextMaxBytesPerUnit, Qt::Uninitialized);
    for (auto _ : state) {
        char *end = WriteScriptText(out.data(), caption, false);
        benchmark::DoNotOptimize(end);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * caption.size());
}

// A markup script made straight from a menu file's bytes, as tessarin-cli
// makes it: the reader and the generator, the chunks handed to a writer
// that keeps none.
template <bool Modern>
qsizetype FromFile(const QByteArray &bytes)
{
    MenuFileText menu;
    if (!menu.read(bytes))
        return -1;
    qsizetype written = 0;
    const ByteChunkWriter count = [&written](QByteArrayView chunk) {
        written += chunk.size();
        return true;
    };
    if (Modern)
        WriteModernMarkupScript(menu, count);
    else
        WriteMenuMarkupScript(menu, count);
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    // TESSARIN_BENCH_ONE_ITERATION runs each case once, for counting
    // instructions under callgrind (bench/flatness.sh --instructions).
    const bool once = qEnvironmentVariableIsSet("TESSARIN_BENCH_ONE_ITERATION");
    const std::pair<const char *, std::function<void(benchmark::State &)>> cases[] = {
        // Cutting the decoded file into lines.
        {"SplitFileText",
         Case(FileTextOf, [](const QString &text) { return SplitTextList(text); })},
        // From the file's lines to the document: header look-up, element parsing.
        {"DocumentFromLines",
         Case(FileLinesOf, [](const QStringList &lines) { return MenuDocumentFromLines(lines); })},
        {"LoadFile", LoadFile},
        // The markup script as text.
        {"MarkupScript",
         Case(BenchMenuOf, [](const MenuDocument &menu) { return MenuMarkupScript(menu); })},
        // Its file bytes by way of the text list, as the window writes them.
        {"MarkupScriptTextBytes",
         Case(BenchMenuOf,
              [](const MenuDocument &menu) { return TextListBytes(MenuMarkupScript(menu)); })},
        // The same bytes made entry by entry, as tessarin-cli writes them.
        {"MarkupScriptBytes",
         Case(BenchMenuOf, [](const MenuDocument &menu) { return MenuMarkupScriptBytes(menu); })},
        // Straight from the file's bytes, as tessarin-cli writes them.
        {"MarkupFromFile", Case(FileBytesOf, FromFile<false>)},
        {"ModernFromFile", Case(FileBytesOf, FromFile<true>)},
        // A menu file's bytes, as saving makes them.
        {"MenuFileBytes",
         Case(BenchMenuOf,
              [](const MenuDocument &menu) { return TextListBytes(MenuFileLines(menu)); })},
    };
    for (const auto &[name, function] : cases) {
        benchmark::internal::Benchmark *registered = benchmark::RegisterBenchmark(name, function);
        registered->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
        if (once)
            registered->Iterations(1);
        else if (Cold)
            registered->Iterations(20); // each iteration also sweeps 256 MB
    }
    for (const auto &[name, c] : {std::pair{"EscapeCaption/apostrophes", u'\''},
                                  std::pair{"EscapeCaption/letters", u'x'}}) {
        benchmark::internal::Benchmark *registered =
            benchmark::RegisterBenchmark(name, [c = c](benchmark::State &state) {
                EscapeCaption(state, c);
            });
        registered->Unit(benchmark::kMillisecond);
        if (once)
            registered->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
