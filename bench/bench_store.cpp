// Start-up, recording a sale and taking a backup against a long sales history.
#include "host/backup_service.h"
#include "model/recipe.h"
#include "ui/service/comanda_state.h"
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "synthetic_history.h"
#include "ui/frame/app_data.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <map>

using namespace kelu;

namespace {

QTemporaryDir& tmp()
{
    static QTemporaryDir dir;
    return dir;
}

// One store file per history size, built once.
QString storeFor(int sales)
{
    static std::map<int, QString> made;
    if (auto it = made.find(sales); it != made.end())
        return it->second;
    const QString path = tmp().filePath(QStringLiteral("h%1.db").arg(sales));
    const auto h = bench::makeHistory(sales, QDateTime::currentMSecsSinceEpoch());
    {
        Store s(path);
        AppData data(s);
        data.ings.set(h.ings);
        data.platos.set(h.platos);
        data.ventas.set(h.ventas);
        data.compras.set(h.compras);
    }
    made[sales] = path;
    return path;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// CPU time of the calling thread: what a charge costs the interface even on a busy machine.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Open the store and read every key into the in-memory lists.
void BM_Startup(benchmark::State& state)
{
    const QString path = storeFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Store s(path);
        AppData data(s);
        benchmark::DoNotOptimize(data.ventas.value().size());
        state.PauseTiming();
        s.flush();
        state.ResumeTiming();
    }
}

// Only opening the store file and loading its texts, without parsing records.
void BM_OpenStore(benchmark::State& state)
{
    const QString path = storeFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Store s(path);
        benchmark::DoNotOptimize(&s);
    }
}

// One direct sale as the order screen charges it: stock deducted, sale put first, both stored
// together. "ui" is the time the user interface waits after "Cobrar" ("ui_cpu" the processor time
// of that thread, which a busy machine does not inflate); "durable" until the store has it on disk;
// "confirmed" until the store's answer that it is on disk reaches the interface thread, which is
// when the done view is shown ("confirm_cpu" that thread's processor time for it, answer included).
// With wholeList set, the sale goes through the older calls that hand back a whole new list.
void BM_RecordSale(benchmark::State& state)
{
    const QString path = storeFor(static_cast<int>(state.range(0)));
    const bool wholeList = state.range(1) != 0;
    Store s(path);
    AppData data(s);
    s.flush();
    int n = 0;
    double ui = 0, uiCpu = 0, durable = 0, confirmed = 0, confirmCpu = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        ComandaState comanda(QStringLiteral("Para llevar"));
        const auto& platos = data.platos.value();
        comanda.agregar(*platos[static_cast<std::size_t>(n % platos.size())]);
        comanda.agregar(*platos[static_cast<std::size_t>((n * 7 + 3) % platos.size())]);
        comanda.masEmpaque();
        comanda.method = QStringLiteral("pm");
        bool answered = false;
        std::chrono::steady_clock::time_point t3;
        double c3 = 0;
        if (wholeList) {
            auto r = comanda.cobrar(platos, data.ings.value(), data.ventas.value(), data.mesas.value(),
                                    data.empaque.value(), 92.47);
            data.commitVenta(std::move(r->ings), std::move(r->ventas));
            answered = true;
        } else {
            auto r = comanda.cobrar(platos, data.ings.value(), data.mesas.value(), data.empaque.value(), 92.47);
            data.commitNuevaVenta(std::move(r->venta), std::move(r->ings), [&](bool ok) {
                comanda.confirmar(ok);
                t3 = std::chrono::steady_clock::now();
                c3 = threadCpuSeconds();
                answered = true;
            });
        }
        const double c1 = threadCpuSeconds();
        const auto t1 = std::chrono::steady_clock::now();
        s.flush();
        const auto t2 = std::chrono::steady_clock::now();
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ++n;
        ui += seconds(t0, t1);
        uiCpu += c1 - c0;
        durable += seconds(t0, t2);
        if (!wholeList) {
            confirmed += seconds(t0, t3);
            confirmCpu += c3 - c0;
        }
        state.SetIterationTime(seconds(t0, t1));
    }
    const auto perSale = [&state](double total) {
        return benchmark::Counter(total * 1000 / static_cast<double>(state.iterations()));
    };
    state.counters["ui_ms"] = perSale(ui);
    state.counters["ui_cpu_ms"] = perSale(uiCpu);
    state.counters["durable_ms"] = perSale(durable);
    if (!wholeList) {
        state.counters["confirmed_ms"] = perSale(confirmed);
        state.counters["confirm_cpu_ms"] = perSale(confirmCpu);
    }
}

// What a charge costs the store's own thread, behind the interface: one sale put first in its copy
// of the long list and written to the file. With held set, a backup holds a snapshot meanwhile,
// so the whole list is copied before it changes; "release_ms" is dropping that old copy afterwards.
void BM_StoreNewSale(benchmark::State& state)
{
    const QString path = storeFor(static_cast<int>(state.range(0)));
    const bool held = state.range(1) != 0;
    Store s(path);
    s.flush();
    double release = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        StoreOp op;
        op.kind = StoreOp::Kind::Splice;
        op.key = keys::ventas;
        Venta v;
        v.id = ++n;
        v.total = 4.5;
        op.items.push_back(storedText(v));
        double spent = 0;
        s.withDb([&](StoreDb& db) {
            StoreDb::Snapshot snap;
            if (held)
                snap = db.snapshot(QLatin1StringView("kelu_"));
            const auto t0 = std::chrono::steady_clock::now();
            db.apply({op});
            const auto t1 = std::chrono::steady_clock::now();
            snap = {};
            spent = seconds(t0, t1);
            release += seconds(t1, std::chrono::steady_clock::now());
        });
        state.SetIterationTime(spent);
    }
    state.counters["release_ms"] = benchmark::Counter(release * 1000 / static_cast<double>(state.iterations()));
}

// Puts one more sale in the history, so that every backup has something new to hold.
void addSale(AppData& data, int n)
{
    Venta v;
    v.id = 1 + n;
    v.ts = static_cast<double>(v.id);
    v.total = 4.5;
    auto next = data.ventas.value();
    next.insert(next.begin(), share(v));
    data.ventas.set(std::move(next));
}

// One automatic backup of the whole store: "ui" is what asking for it costs the interface, the
// time is until the file is written and the folder pruned.
void BM_Backup(benchmark::State& state)
{
    const QString path = storeFor(static_cast<int>(state.range(0)));
    auto service = std::make_shared<const BackupService>(tmp().filePath(QStringLiteral("copias")));
    Persistence p(path, service);
    AppData data(p.store());
    p.store().flush();
    double ui = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        addSale(data, ++n);
        p.store().flush();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        bool done = false;
        p.backups().doBackup([&done](bool) { done = true; });
        ui += seconds(t0, std::chrono::steady_clock::now());
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    state.counters["ui_ms"] = benchmark::Counter(ui * 1000 / static_cast<double>(state.iterations()));
}

// A read from the interface (as when the dish editor opens) right after a backup was asked for:
// it must not wait for the backup file to be written.
void BM_ReadBehindBackup(benchmark::State& state)
{
    const QString path = storeFor(static_cast<int>(state.range(0)));
    auto service = std::make_shared<const BackupService>(tmp().filePath(QStringLiteral("copias-r")));
    Persistence p(path, service);
    AppData data(p.store());
    p.store().flush();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        addSale(data, ++n);
        p.store().flush();
        bool done = false;
        p.backups().doBackup([&done](bool) { done = true; });
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(p.store().text(keys::theme));
        state.SetIterationTime(seconds(t0, std::chrono::steady_clock::now()));
        state.PauseTiming();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Startup)->Arg(73000)->Arg(220000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenStore)->Arg(220000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordSale)
    ->ArgNames({"sales", "wholeList"})
    ->Args({73000, 0})
    ->Args({220000, 0})
    ->Args({73000, 1})
    ->Args({220000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);
BENCHMARK(BM_StoreNewSale)
    ->ArgNames({"sales", "held"})
    ->Args({73000, 0})
    ->Args({220000, 0})
    ->Args({73000, 1})
    ->Args({220000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(BM_Backup)->Arg(73000)->Arg(220000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadBehindBackup)->Arg(220000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
