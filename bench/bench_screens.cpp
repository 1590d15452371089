// Drawing and filtering the menu and the inventory of a large kitchen: 300 dishes on 1,000
// ingredients, rendered offscreen.
#include "screen_fixture.h"
#include "ui/menu/menu_state.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace kelu;

namespace {

using bench::bigKitchen;

// Heap-allocated once and never deleted; the menu and inventory benchmarks reuse this app with the
// 300 dishes on 1,000 ingredients.
bench::ScreenApp& kitchenApp()
{
    static auto* f = new bench::ScreenApp([](App& app) {
        app.data().ings.set(bigKitchen().ings);
        app.data().platos.set(bigKitchen().platos);
    });
    return *f;
}

// Times only the card data for each of the 300 dishes, computed against the full ingredient list,
// with no widgets or painting.
void BM_MenuCards(benchmark::State& state)
{
    MenuState m;
    for (auto _ : state)
        for (const auto& p : bigKitchen().platos)
            benchmark::DoNotOptimize(m.card(*p, bigKitchen().ings));
}

void BM_MenuScreen(benchmark::State& state)
{
    bench::showScreen(state, kitchenApp().app, "menu");
}

void BM_InventarioScreen(benchmark::State& state)
{
    bench::showScreen(state, kitchenApp().app, "inventario");
}

// One letter typed in the inventory's search, until the window is painted again.
void BM_InventarioKeystroke(benchmark::State& state)
{
    auto& f = kitchenApp();
    f.app.go(QStringLiteral("inventario"));
    QCoreApplication::processEvents();
    auto* search = f.app.findChild<QLineEdit*>(QStringLiteral("buscarEdit"));
    int n = 0;
    for (auto _ : state) {
        // Alternates "número 12" (n = 0) and "número 1", so each iteration changes the filter text
        // and the list must be filtered and repainted.
        search->setText(n++ % 2 ? QStringLiteral("número 1") : QStringLiteral("número 12"));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.app.grab());
    }
}

} // namespace

BENCHMARK(BM_MenuCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InventarioScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InventarioKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    // The platform must be chosen before QApplication is constructed; an existing QT_QPA_PLATFORM
    // setting is left as it is, otherwise rendering happens offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication must exist before any benchmark creates widgets or grabs the window.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
