// Drawing and filtering the menu and the inventory of a large kitchen: 300 dishes on 1,000
// ingredients, rendered offscreen.
#include "store/persistence.h"
#include "ui/frame/app.h"
#include "ui/menu/menu_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kelu;

namespace {

struct Kitchen
{
    Lista<Ingrediente> ings;
    Lista<Plato> platos;
};

const Kitchen& kitchen()
{
    static const Kitchen k = [] {
        Kitchen out;
        for (int i = 0; i < 1000; ++i) {
            Ingrediente g;
            g.id = QStringLiteral("ing_%1").arg(i);
            g.name = QStringLiteral("Ingrediente número %1").arg(i);
            g.emoji = QStringLiteral("🥕");
            g.unit = i % 3 == 0 ? QStringLiteral("und") : QStringLiteral("g");
            g.stock = (i * 37) % 3000;
            g.cost = 0.001 * (i % 50);
            out.ings.push_back(share(g));
        }
        const QStringList cats{QStringLiteral("Entradas"), QStringLiteral("Platos fuertes"), QStringLiteral("Postres"),
                               QStringLiteral("Bebidas")};
        for (int d = 0; d < 300; ++d) {
            Plato p;
            p.id = d + 1;
            p.name = QStringLiteral("Plato de la casa %1").arg(d);
            p.cat = cats[d % 4];
            p.emoji = QStringLiteral("🍛");
            p.price = 3 + d % 12;
            for (int r = 0; r < 5; ++r)
                p.recipe.append(LineaReceta{QStringLiteral("ing_%1").arg((d * 13 + r * 101) % 1000), 20.0 + r, {}});
            out.platos.push_back(share(p));
        }
        return out;
    }();
    return k;
}

struct Fixture
{
    QTemporaryDir dir;
    Persistence persistence{dir.filePath(QStringLiteral("b.db")), nullptr};
    App app{persistence};
    Fixture()
    {
        app.data().ings.set(kitchen().ings);
        app.data().platos.set(kitchen().platos);
        app.lock().open();
        app.resize(1280, 800);
        app.show();
    }
};

void BM_MenuCards(benchmark::State& state)
{
    MenuState m;
    for (auto _ : state)
        for (const auto& p : kitchen().platos)
            benchmark::DoNotOptimize(m.card(*p, kitchen().ings));
}

// Choosing the screen in the navigation until it is painted in the window.
void showScreen(benchmark::State& state, const char* id)
{
    Fixture f;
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

void BM_MenuScreen(benchmark::State& state)
{
    showScreen(state, "menu");
}

void BM_InventarioScreen(benchmark::State& state)
{
    showScreen(state, "inventario");
}

// One letter typed in the inventory's search, until the window is painted again.
void BM_InventarioKeystroke(benchmark::State& state)
{
    Fixture f;
    f.app.go(QStringLiteral("inventario"));
    QCoreApplication::processEvents();
    auto* search = f.app.findChild<QLineEdit*>(QStringLiteral("buscarEdit"));
    int n = 0;
    for (auto _ : state) {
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
