// Backup export, import and restore at the sizes of a busy restaurant. Each reports its time from
// the click to the data stored ("stored_ms"; for import and restore, the restart of the interface
// apart: "restart_ms" until the home screen is back, "lists_ms" until the event lists are read
// after it, both without the 900 ms the import's message stays on screen), the longest
// stretch the interface thread could not paint until stored ("ui_gap_ms") and during the restart
// ("restart_gap_ms", and its processor time "restart_cpu_ms"), and the processor time of the
// interface thread ("ui_cpu_ms") and of the whole program ("cpu_ms") until stored: on a loaded
// machine the wall times stretch, these do not.
#include "host/backup_service.h"
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "synthetic_history.h"
#include "ui/admin/respaldo_state.h"
#include "ui/frame/app_data.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

using namespace kelu;

namespace {

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

// The three-year store, built once, and its export.
QString bigStore()
{
    static QString path;
    if (!path.isEmpty()) return path;
    path = dir().filePath(QStringLiteral("big.db"));
    const auto h = bench::makeHistory(220000, QDateTime::currentMSecsSinceEpoch());
    Store s(path);
    AppData data(s);
    data.ings.set(h.ings);
    data.platos.set(h.platos);
    data.ventas.set(h.ventas);
    data.compras.set(h.compras);
    s.flush();
    return path;
}

// Runs the event loop until done, ticking every 5 ms; the longest gap between ticks is how long
// the window could not repaint.
double runUntil(const bool& done)
{
    QElapsedTimer since;
    since.start();
    qint64 gap = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] { gap = std::max(gap, since.restart()); });
    tick.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    gap = std::max(gap, since.elapsed());
    return static_cast<double>(gap);
}

double cpuMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Processor time of the interface thread and of the program over a stretch.
struct CpuSpan
{
    double ui0 = cpuMs(CLOCK_THREAD_CPUTIME_ID), all0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    double ui() const { return cpuMs(CLOCK_THREAD_CPUTIME_ID) - ui0; }
    double all() const { return cpuMs(CLOCK_PROCESS_CPUTIME_ID) - all0; }
};

struct Fixture
{
    explicit Fixture(const QString& copias)
        : p(bigStore(), std::make_shared<const BackupService>(copias)),
          data(std::make_unique<AppData>(p.store()))
    {
        RespaldoHooks hooks;
        hooks.context = &context;
        hooks.restart = [this] {
            // What the frame does: every key read again into fresh lists, the home screen's first,
            // the event lists right after it is painted.
            data.reset();
            data = std::make_unique<AppData>(p.store(), ReadLater{});
            restarted = true;
            QObject::connect(data.get(), &AppData::listsArrived, [this] { listsRead = true; });
            QTimer::singleShot(0, data.get(), [d = data.get()] { d->readLists(); });
        };
        state = std::make_unique<RespaldoState>(p, hooks);
        p.store().flush();
    }
    Persistence p;
    QObject context;
    std::unique_ptr<AppData> data;
    std::unique_ptr<RespaldoState> state;
    bool restarted = false;
    bool listsRead = false;
};

void BM_Export(benchmark::State& st)
{
    Fixture f(dir().filePath(QStringLiteral("copias-e")));
    double gap = 0, ui = 0, all = 0;
    for (auto _ : st) {
        bool done = false;
        auto c = QObject::connect(f.state.get(), &RespaldoState::finished, [&] { done = true; });
        const CpuSpan cpu;
        f.state->exportTo(dir().filePath(QStringLiteral("export.json")), 0);
        gap = std::max(gap, runUntil(done));
        ui += cpu.ui();
        all += cpu.all();
        QObject::disconnect(c);
        if (!f.state->messageOk()) st.SkipWithError("export failed");
    }
    st.counters["ui_gap_ms"] = gap;
    st.counters["ui_cpu_ms"] = benchmark::Counter(ui, benchmark::Counter::kAvgIterations);
    st.counters["cpu_ms"] = benchmark::Counter(all, benchmark::Counter::kAvgIterations);
    st.counters["MB"] =
        static_cast<double>(QFileInfo(dir().filePath(QStringLiteral("export.json"))).size()) / 1e6;
}

// Import and restore: each round first changes the store, so the copy taken before replacing it
// is really written.
void replaceRound(benchmark::State& st, bool fromPanel)
{
    const QString copias =
        dir().filePath(fromPanel ? QStringLiteral("copias-r") : QStringLiteral("copias-i"));
    Fixture f(copias);
    QString source;
    {
        bool done = false;
        auto c = QObject::connect(f.state.get(), &RespaldoState::finished, [&] { done = true; });
        if (fromPanel) {
            f.p.backups().doBackup([&done](bool) { done = true; });
        } else {
            f.state->exportTo(dir().filePath(QStringLiteral("import.json")), 0);
        }
        runUntil(done);
        QObject::disconnect(c);
        source =
            fromPanel
                ? QDir(copias).entryList({QStringLiteral("kelu-comida-*")}, QDir::Files, QDir::Name).last()
                : dir().filePath(QStringLiteral("import.json"));
    }
    double gap = 0, restartGap = 0, restartCpu = 0, ui = 0, all = 0;
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        f.p.store().setText(keys::bcv, std::to_string(40 + ++n));
        f.p.store().flush();
        f.restarted = false;
        f.listsRead = false;
        st.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        bool stored = false;
        auto c = QObject::connect(f.state.get(), &RespaldoState::finished, [&] { stored = true; });
        const CpuSpan cpu;
        if (fromPanel)
            f.state->restaurarCopia(source);
        else
            f.state->importFrom(source);
        gap = std::max(gap, runUntil(stored));
        ui += cpu.ui();
        all += cpu.all();
        QObject::disconnect(c);
        const double toStored = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!fromPanel && !f.state->messageOk()) st.SkipWithError("import failed");
        // The import's message stays 900 ms before the restart; that wait is not work.
        st.PauseTiming();
        QElapsedTimer restart;
        restart.start();
        const CpuSpan restartSpan;
        restartGap = std::max(restartGap, runUntil(f.restarted));
        restartCpu += restartSpan.ui();
        const double restartMs = static_cast<double>(restart.elapsed()) - (fromPanel ? 0 : IMPORT_RESTART_MS);
        restartGap = std::max(restartGap, runUntil(f.listsRead));
        const double listsMs = static_cast<double>(restart.elapsed()) - (fromPanel ? 0 : IMPORT_RESTART_MS);
        // The copy of the new data taken after the restart is not part of the round.
        f.p.backups().waitWritten();
        st.ResumeTiming();
        st.counters["stored_ms"] = toStored * 1000;
        st.counters["restart_ms"] = restartMs;
        st.counters["lists_ms"] = listsMs;
        st.SetIterationTime(toStored + restartMs / 1000);
    }
    st.counters["ui_gap_ms"] = gap;
    st.counters["restart_gap_ms"] = restartGap;
    st.counters["restart_cpu_ms"] = benchmark::Counter(restartCpu, benchmark::Counter::kAvgIterations);
    st.counters["ui_cpu_ms"] = benchmark::Counter(ui, benchmark::Counter::kAvgIterations);
    st.counters["cpu_ms"] = benchmark::Counter(all, benchmark::Counter::kAvgIterations);
}

void BM_Import(benchmark::State& st)
{
    replaceRound(st, false);
}

void BM_Restore(benchmark::State& st)
{
    replaceRound(st, true);
}

} // namespace

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
