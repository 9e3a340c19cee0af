// The window with a large menu: opening a 100,000-element file until the
// list shows it, against reading the file alone, and the row commands on
// 100,000 and 1,000,000 elements, each of which must be done (painting
// included) within a frame. Runs offscreen unless QT_QPA_PLATFORM says
// otherwise.

#include "benchmenu.h"

#include "app/dialogs.h"
#include "app/fMain.h"
#include "document/elementline.h"
#include "document/menufile.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QListView>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The size of the menu the open is timed on.
constexpr qsizetype MenuSize = 100000;

// Every question or error is a failure here. A file dialog is answered with
// the next of answers, in turn, or cancelled when there are none.
class NoDialogs : public Dialogs
{
public:
    QStringList answers;
    qsizetype next = 0;

    QString chooseFile(QWidget *, const FileDialog &) override
    {
        return answers.isEmpty() ? QString() : answers.at(next++ % answers.size());
    }
    QMessageBox::StandardButton confirm(QWidget *, const QString &text) override
    {
        std::fprintf(stderr, "unexpected question: %s\n", qPrintable(text));
        std::abort();
    }
    bool ask(QWidget *, const QString &text) override
    {
        std::fprintf(stderr, "unexpected question: %s\n", qPrintable(text));
        std::abort();
    }
    void showError(QWidget *, const QString &text) override
    {
        std::fprintf(stderr, "unexpected error: %s\n", qPrintable(text));
        std::abort();
    }
};

// A menu of a Russian site of size elements, Cyrillic captions and plain
// links, saved once for each size.
QString MenuPath(qsizetype size = MenuSize)
{
    static QTemporaryDir folder;
    static QHash<qsizetype, QString> paths;
    if (const auto made = paths.constFind(size); made != paths.constEnd())
        return *made;
    const QString file = folder.filePath(u"site-%1.hmu"_s.arg(size));
    FileError error;
    if (!folder.isValid() || !SaveMenuFile(file, BenchMenuOf(size), &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file),
                     qPrintable(error.systemText));
        std::abort();
    }
    paths.insert(size, file);
    return file;
}

// A shown main window; with a size, holding a menu of that many elements.
struct BenchWindow
{
    NoDialogs dialogs;
    std::unique_ptr<TMain> main = std::make_unique<TMain>(&dialogs);
    QListView *list = main->findChild<QListView *>(u"lb_Elements"_s);

    explicit BenchWindow(qsizetype size = 0)
    {
        main->show();
        while (!main->windowHandle() || !main->windowHandle()->isExposed())
            QCoreApplication::processEvents();
        if (size > 0) {
            main->openMenuFile(MenuPath(size));
            settle();
        }
    }

    // Closing must not ask to save this window's rows.
    ~BenchWindow() { main->setModified(false); }

    // Until the list has laid out and painted what it shows.
    static void settle() { QCoreApplication::processEvents(); }

    void open()
    {
        main->openMenuFile(MenuPath());
        settle();
    }

    void undo()
    {
        main->findChild<QAction *>(u"mnuEdit_Undo"_s)->trigger();
        settle();
    }

    void newDocument()
    {
        main->setModified(false);
        main->mnuFile_NewClick();
        settle();
    }

    // As a click on a row in the middle does: selects it (filling the
    // caption and link edits) and brings it into view.
    void selectMiddleRow()
    {
        list->setCurrentIndex(list->model()->index(list->model()->rowCount() / 2, 0));
        settle();
    }
};

// The previous document is dropped untimed, as the window's open below
// starts from a new (empty) document.
void BM_LoadMenuFile(benchmark::State &state)
{
    const QString path = MenuPath();
    MenuDocument document;
    for (auto _ : state) {
        state.PauseTiming();
        document = MenuDocument();
        state.ResumeTiming();
        if (!LoadMenuFile(path, &document))
            state.SkipWithError("cannot read the menu file");
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_LoadMenuFile)->Unit(benchmark::kMillisecond);

// The window's open of the file, from a new document to every row in the
// list and painted.
void BM_WindowOpen(benchmark::State &state)
{
    MenuPath();
    BenchWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        window.newDocument();
        state.ResumeTiming();
        window.open();
    }
    if (window.list->model()->rowCount() != MenuSize)
        state.SkipWithError("the list does not hold every element");
}
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond);

void BM_SelectRow(benchmark::State &state)
{
    BenchWindow window(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        window.list->clearSelection();
        BenchWindow::settle();
        state.ResumeTiming();
        window.selectMiddleRow();
    }
}
BENCHMARK(BM_SelectRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One row command and what it costs until the list is drawn again. Not
// inlined, so that callgrind can count its instructions alone
// (--toggle-collect='*RowStep*', see docs/performance.md).
template <typename Command>
[[gnu::noinline]] void RowStep(Command command)
{
    command();
    BenchWindow::settle();
}

void BM_AddRow(benchmark::State &state)
{
    BenchWindow window(state.range(0));
    for (auto _ : state)
        RowStep([&] { window.main->btn_AddClick(); });
}
BENCHMARK(BM_AddRow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The selection is made untimed; the move leaves nothing selected.
template <void (TMain::*Command)()>
void BM_RowCommand(benchmark::State &state)
{
    BenchWindow window(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        window.selectMiddleRow();
        state.ResumeTiming();
        RowStep([&] { (window.main.get()->*Command)(); });
    }
}
BENCHMARK_TEMPLATE(BM_RowCommand, &TMain::btn_UpperClick)
    ->Name("BM_MoveRowUp")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RowCommand, &TMain::btn_DownerClick)
    ->Name("BM_MoveRowDown")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RowCommand, &TMain::btn_DeleteClick)
    ->Name("BM_DeleteRow")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// Undo of a delete in the middle: the row goes back in where it was.
void BM_UndoDeleteRow(benchmark::State &state)
{
    BenchWindow window(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        window.selectMiddleRow();
        window.main->btn_DeleteClick();
        BenchWindow::settle();
        state.ResumeTiming();
        RowStep([&] { window.undo(); });
    }
}
BENCHMARK(BM_UndoDeleteRow)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Create-menu (F9) on a menu of state.range(0) elements, its three dialogs
// answered with files in a temporary folder: the window's whole path from
// its controls to the written files. bench/flatness.sh counts its
// instructions per element.
void BM_CreateMenu(benchmark::State &state)
{
    QTemporaryDir folder;
    BenchWindow window;
    window.dialogs.answers = {folder.filePath(u"menu.js"_s), folder.filePath(u"menu.css"_s),
                              folder.filePath(u"menu-behaviour.js"_s)};
    const QString menu = folder.filePath(u"menu.hmu"_s);
    if (!SaveMenuFile(menu, BenchMenuOf(state.range(0))) || !window.main->openMenuFile(menu))
        state.SkipWithError("cannot make the menu");
    for (auto _ : state)
        window.main->mnuFile_CreateMenuClick();
    state.counters["per_element"] = benchmark::Counter(double(state.range(0)),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateMenu)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
