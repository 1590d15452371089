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
// together. "ui" is the time the user interface waits after "Cobrar"; "durable" until the store
// has it on disk.
void BM_RecordSale(benchmark::State& state)
{
    const QString path = storeFor(static_cast<int>(state.range(0)));
    Store s(path);
    AppData data(s);
    s.flush();
    int n = 0;
    double ui = 0, durable = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ComandaState comanda(QStringLiteral("Para llevar"));
        const auto& platos = data.platos.value();
        comanda.agregar(*platos[static_cast<std::size_t>(n % platos.size())]);
        comanda.agregar(*platos[static_cast<std::size_t>((n * 7 + 3) % platos.size())]);
        comanda.masEmpaque();
        comanda.method = QStringLiteral("pm");
        auto r = comanda.cobrar(platos, data.ings.value(), data.ventas.value(), data.mesas.value(), data.empaque.value(),
                                92.47);
        data.commitVenta(std::move(r->ings), std::move(r->ventas));
        const auto t1 = std::chrono::steady_clock::now();
        s.flush();
        const auto t2 = std::chrono::steady_clock::now();
        ++n;
        ui += seconds(t0, t1);
        durable += seconds(t0, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["ui_ms"] = benchmark::Counter(ui * 1000 / static_cast<double>(state.iterations()));
    state.counters["durable_ms"] = benchmark::Counter(durable * 1000 / static_cast<double>(state.iterations()));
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
BENCHMARK(BM_RecordSale)->Arg(73000)->Arg(220000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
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
