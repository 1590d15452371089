// Reports and balance at the sizes of a busy restaurant: three years, 220,000 sales.
#include "model/clock.h"
#include "store/persistence.h"
#include "synthetic_history.h"
#include "ui/frame/app.h"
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

const bench::History& history()
{
    static const bench::History h = bench::makeHistory(220000, Clock::nowMs());
    return h;
}

struct MoneyFixture
{
    QTemporaryDir dir;
    Persistence persistence{dir.filePath(QStringLiteral("m.db")), nullptr};
    App app{persistence};
    MoneyFixture()
    {
        app.data().platos.set(history().platos);
        app.data().ings.set(history().ings);
        app.data().ventas.set(history().ventas);
        app.data().compras.set(history().compras);
        app.lock().open();
        app.resize(1280, 800);
        app.show();
        QCoreApplication::processEvents();
    }
};

MoneyFixture& fixture()
{
    static MoneyFixture* f = new MoneyFixture; // kept for the whole run: storing the history takes a while
    return *f;
}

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
    const auto f = ReporteFiguras::compute(history().ventas, history().compras, history().platos, 12, Clock::now());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KELU-comida-reportes-12meses.csv"));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeWhole(path, reporteCsv(f.meses).toUtf8()));
}

void BM_BalancePeriodos(benchmark::State& state)
{
    BalanceState s;
    s.setModo(state.range(0) ? BalanceState::Modo::Mes : BalanceState::Modo::Dia);
    const QDateTime now = Clock::now();
    for (auto _ : state) {
        s.build(history().ventas, {}, now);
        benchmark::DoNotOptimize(s.actual());
    }
}

// Choosing the screen in the navigation until it is painted in the window.
void showScreen(benchmark::State& state, const char* id)
{
    MoneyFixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.app.go(QStringLiteral("home"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        f.app.go(QString::fromLatin1(id));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.app.grab());
    }
}

void BM_ReportesScreen(benchmark::State& state)
{
    showScreen(state, "reportes");
}

void BM_BalanceScreen(benchmark::State& state)
{
    showScreen(state, "balance");
}

// "6 meses" <-> "12 meses", until the window is painted again.
void BM_ReportesRango(benchmark::State& state)
{
    MoneyFixture& f = fixture();
    f.app.go(QStringLiteral("reportes"));
    QCoreApplication::processEvents();
    auto* r6 = f.app.findChild<QPushButton*>(QStringLiteral("rango6Button"));
    auto* r12 = f.app.findChild<QPushButton*>(QStringLiteral("rango12Button"));
    int n = 0;
    for (auto _ : state) {
        (n++ % 2 ? r6 : r12)->click();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.app.grab());
    }
}

// "Por día" <-> "Por mes", until the window is painted again.
void BM_BalanceModo(benchmark::State& state)
{
    MoneyFixture& f = fixture();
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
