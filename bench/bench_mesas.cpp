// Table map and check-out at the sizes of a busy restaurant: 40 tables each holding 25 account
// lines, on a history of 220,000 sales.
//
// Each iteration's time is what the interface thread spends (its own CPU time), so that other
// programs on a shared machine do not count; "wall_ms" is the elapsed time beside it.
#include "model/clock.h"
#include "screen_fixture.h"
#include "store/persistence.h"
#include "synthetic_history.h"
#include "ui/frame/app.h"
#include "ui/service/cierre_mesa.h"
#include "ui/service/mesas.h"
#include "ui/print/print_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>

using namespace kelu;

namespace {

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Times fn on this thread and reports it as the iteration's time.
template <class F> void timed(benchmark::State& state, double& wallMs, F fn)
{
    QElapsedTimer wall;
    wall.start();
    const double t0 = threadSeconds();
    fn();
    state.SetIterationTime(threadSeconds() - t0);
    wallMs += static_cast<double>(wall.nsecsElapsed()) / 1e6;
}

const bench::History& history(int sales = 220000)
{
    static std::map<int, bench::History> made;
    auto it = made.find(sales);
    if (it == made.end())
        it = made.emplace(sales, bench::makeHistory(sales, Clock::nowMs())).first;
    return it->second;
}

Lista<Mesa> busyTables(int sales = 220000)
{
    const auto& platos = history(sales).platos;
    Lista<Mesa> out;
    for (int t = 0; t < 40; ++t) {
        Mesa m;
        m.id = t + 1;
        m.name = QStringLiteral("Mesa %1").arg(t + 1);
        m.state = QStringLiteral("ocupada");
        for (int l = 0; l < 25; ++l) {
            const auto& p = *platos[static_cast<std::size_t>((t + l) % static_cast<int>(platos.size()))];
            m.cuenta.append(LineaCuenta{p.id, p.name, p.emoji, p.price, 1 + (l % 3), {}});
        }
        out.push_back(share(m));
    }
    return out;
}

// The program with the history and busy tables, its event lists read.
struct Fixture : bench::ScreenApp
{
    explicit Fixture(int sales = 220000)
        : ScreenApp([sales](App& app) {
              app.data().ings.set(history(sales).ings);
              app.data().platos.set(history(sales).platos);
              app.data().ventas.set(history(sales).ventas);
              app.data().mesas.set(busyTables(sales));
              app.print().setBackend([](const Documento&) {});
          })
    {
    }
};

// Choosing "Mesas" in the navigation until the map is painted in the window.
void BM_MesasScreen(benchmark::State& state)
{
    Fixture f;
    double wallMs = 0;
    for (auto _ : state) {
        f.app.go(QStringLiteral("home"));
        QCoreApplication::processEvents();
        timed(state, wallMs, [&] {
            f.app.go(QStringLiteral("mesas"));
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(f.app.grab());
        });
    }
    state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
}

// "Cobrar" in the check-out of a 25-line table, on a history of 73,000 or 220,000 sales: the sale
// handed to the store and the freed card drawn; then, once the store's answer says it is on disk,
// the done view built and painted. The time is what the interface thread spends on both (it takes
// input while the store writes); "confirmed_ms" the elapsed time until the done view.
void BM_CierreCobrar(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    double confirmedMs = 0, pressMs = 0, doneMs = 0;
    Mesas* screen = nullptr;
    double wallMs = 0;
    int n = 0;
    for (auto _ : state) {
        if (n % 40 == 0) {
            f.app.data().mesas.set(busyTables(static_cast<int>(state.range(0))));
            f.app.go(QStringLiteral("home"));
            f.app.go(QStringLiteral("mesas"));
            QCoreApplication::processEvents();
            screen = qobject_cast<Mesas*>(f.app.screenWidget());
        }
        screen->abrirCierre(n % 40 + 1);
        CierreMesa* cierre = screen->cierre();
        cierre->state().method = QStringLiteral("pm");
        cierre->refresh();
        QCoreApplication::processEvents();
        f.persistence.store().flush();
        QElapsedTimer untilDone;
        untilDone.start();
        timed(state, wallMs, [&] {
            const double c0 = threadSeconds();
            cierre->cobrar();
            QCoreApplication::processEvents();
            const double c1 = threadSeconds();
            while (cierre->vista() != CierreMesa::Vista::Hecha)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QCoreApplication::processEvents();
            pressMs += (c1 - c0) * 1000;
            doneMs += (threadSeconds() - c1) * 1000;
        });
        confirmedMs += static_cast<double>(untilDone.nsecsElapsed()) / 1e6;
        cierre->close();
        QCoreApplication::processEvents();
        ++n;
    }
    state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
    state.counters["confirmed_ms"] = benchmark::Counter(confirmedMs, benchmark::Counter::kAvgIterations);
    // The two stretches the interface thread is busy: the press until the next input is taken, and
    // the store's answer until the done view is painted.
    state.counters["press_cpu_ms"] = benchmark::Counter(pressMs, benchmark::Counter::kAvgIterations);
    state.counters["done_cpu_ms"] = benchmark::Counter(doneMs, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_MesasScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CierreCobrar)
    ->ArgName("sales")
    ->Arg(73000)
    ->Arg(220000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);
