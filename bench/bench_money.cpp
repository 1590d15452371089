// Reports and balance at the sizes of a busy restaurant: three years, 220,000 sales.
#include "model/clock.h"
#include "screen_fixture.h"
#include "ui/reports/archivo.h"
#include "ui/reports/balance.h"
#include "ui/reports/balance_state.h"
#include "ui/reports/reportes.h"
#include "ui/reports/reportes_figuras.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kelu;

namespace {

// Shares the same 220,000-sale history the other benchmarks use, so its lists are generated only
// once.
const bench::History& history()
{
    return bench::history220k();
}

// Heap-allocated on first call and never deleted, so the app and its stored history outlive every
// benchmark in this file that calls it and stay valid through the run.
bench::ScreenApp& fixture()
{
    // kept for the whole run: storing the history takes a while
    static auto* f = new bench::ScreenApp([](App& app) {
        app.data().platos.set(history().platos);
        app.data().ings.set(history().ings);
        app.data().ventas.set(history().ventas);
        app.data().compras.set(history().compras);
    });
    return *f;
}

// The argument is the range in months, 6 or 12, as registered below; the computation reads the
// same sales, purchases and dishes each time.
void BM_ReporteFiguras(benchmark::State& state)
{
    const auto& h = history();
    const QDateTime now = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReporteFiguras::compute(h.ventas, h.compras, h.platos, static_cast<int>(state.range(0)), now));
}

void BM_ReporteCsv(benchmark::State& state)
{
    // The figures are computed once for 12 months outside the loop, so each iteration times only
    // building the CSV text from f.meses and writing the whole file.
    const auto f = ReporteFiguras::compute(history().ventas, history().compras, history().platos, 12, Clock::now());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KELU-comida-reportes-12meses.csv"));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeWhole(path, reporteCsv(f.meses).toUtf8()));
}

void BM_BalancePeriodos(benchmark::State& state)
{
    BalanceState s;
    // Argument 0 builds per-day periods and 1 per-month ones; build runs inside the loop, so each
    // iteration times regrouping all 220,000 sales.
    s.setModo(state.range(0) ? BalanceState::Modo::Mes : BalanceState::Modo::Dia);
    const QDateTime now = Clock::now();
    for (auto _ : state) {
        s.build(history().ventas, {}, now);
        benchmark::DoNotOptimize(s.actual());
    }
}

// Shares the fixture with the balance benchmarks, so the history is stored only once for all of
// them.
void BM_ReportesScreen(benchmark::State& state)
{
    bench::showScreen(state, fixture().app, "reportes");
}

void BM_BalanceScreen(benchmark::State& state)
{
    bench::showScreen(state, fixture().app, "balance");
}

// "6 meses" <-> "12 meses", until the window is painted again.
void BM_ReportesRango(benchmark::State& state)
{
    auto& f = fixture();
    f.app.go(QStringLiteral("reportes"));
    QCoreApplication::processEvents();
    auto* r6 = f.app.findChild<QPushButton*>(QStringLiteral("rango6Button"));
    auto* r12 = f.app.findChild<QPushButton*>(QStringLiteral("rango12Button"));
    int n = 0;
    for (auto _ : state) {
        (n++ % 2 ? r6 : r12)->click();
        QCoreApplication::processEvents();
        // grab paints the whole window, so the time includes redrawing, not just recomputing.
        benchmark::DoNotOptimize(f.app.grab());
    }
}

// "Por día" <-> "Por mes", until the window is painted again.
void BM_BalanceModo(benchmark::State& state)
{
    auto& f = fixture();
    f.app.go(QStringLiteral("balance"));
    QCoreApplication::processEvents();
    auto* dia = f.app.findChild<QPushButton*>(QStringLiteral("porDiaButton"));
    auto* mes = f.app.findChild<QPushButton*>(QStringLiteral("porMesButton"));
    int n = 0;
    for (auto _ : state) {
        (n++ % 2 ? dia : mes)->click();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.app.grab());
    }
}

} // namespace

BENCHMARK(BM_ReporteFiguras)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReporteCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalancePeriodos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportesScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReportesRango)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BalanceScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BalanceModo)->Unit(benchmark::kMillisecond)->Iterations(10);
