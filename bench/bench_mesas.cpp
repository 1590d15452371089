// Table map and check-out at the sizes of a busy restaurant: 40 tables each holding 25 account
// lines, on a history of 220,000 sales.
#include "model/clock.h"
#include "store/persistence.h"
#include "synthetic_history.h"
#include "ui/frame/app.h"
#include "ui/service/cierre_mesa.h"
#include "ui/service/mesas.h"
#include "ui/service/print_service.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kelu;

namespace {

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
    for (auto _ : state) {
        state.PauseTiming();
        f.app.go(QStringLiteral("home"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        f.app.go(QStringLiteral("mesas"));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.app.grab());
    }
}

// "Cobrar" in the check-out of a 25-line table until the done view and the freed card are painted.
// The store's own writing goes on in the background and is not waited for.
void BM_CierreCobrar(benchmark::State& state)
{
    Fixture f;
    f.app.go(QStringLiteral("mesas"));
    QCoreApplication::processEvents();
    auto* screen = qobject_cast<Mesas*>(f.app.screenWidget());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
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
        benchmark::DoNotOptimize(f.app.grab());
        f.persistence.store().flush();
        state.ResumeTiming();
        cierre->cobrar();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.app.grab());
        state.PauseTiming();
        cierre->close();
        QCoreApplication::processEvents();
        ++n;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MesasScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CierreCobrar)->Unit(benchmark::kMillisecond)->Iterations(20);
