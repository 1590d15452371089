// Table map and check-out at the sizes of a busy restaurant: 40 tables each holding 25 account
// lines, on a history of 220,000 sales.
//
// Each iteration's time is what the interface thread spends (its own CPU time), so that other
// programs on a shared machine do not count; "wall_ms" is the elapsed time beside it.
#include "model/clock.h"
#include "store/persistence.h"
#include "synthetic_history.h"
#include "ui/frame/app.h"
#include "ui/service/cierre_mesa.h"
#include "ui/service/mesas.h"
#include "ui/service/print_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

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

const bench::History& history()
{
    static const bench::History h = bench::makeHistory(220000, Clock::nowMs());
    return h;
}

Lista<Mesa> busyTables()
{
    const auto& platos = history().platos;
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

struct Fixture
{
    QTemporaryDir dir;
    Persistence persistence{dir.filePath(QStringLiteral("m.db")), nullptr};
    App app{persistence};
    Fixture()
    {
        app.data().ings.set(history().ings);
        app.data().platos.set(history().platos);
        app.data().ventas.set(history().ventas);
        app.data().mesas.set(busyTables());
        app.print().setBackend([](const Documento&) {});
        app.resize(1280, 800);
        app.show();
        persistence.store().flush();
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

// "Cobrar" in the check-out of a 25-line table: the sale stored, the done view built, the freed
// card drawn and the window painted, until the interface takes the next input. The store writes
// on its own thread meanwhile.
void BM_CierreCobrar(benchmark::State& state)
{
    Fixture f;
    Mesas* screen = nullptr;
    double wallMs = 0;
    int n = 0;
    for (auto _ : state) {
        if (n % 40 == 0) {
            f.app.data().mesas.set(busyTables());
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
        timed(state, wallMs, [&] {
            cierre->cobrar();
            QCoreApplication::processEvents();
        });
        cierre->close();
        QCoreApplication::processEvents();
        ++n;
    }
    state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_MesasScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CierreCobrar)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
