// Purchases, calculator, printable menu at the sizes of a busy restaurant: 300 dishes on 1,000
// ingredients, rendered offscreen.
#include "screen_fixture.h"
#include "ui/menu/compras.h"
#include "ui/menu/precios.h"
#include "print/menu_imprimible.h"
#include "ui/print/menu_painter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace kelu;

namespace {

using bench::bigKitchen;

// Three years of purchases, a few a day.
const Lista<Compra>& compras()
{
    static const Lista<Compra> out = [] {
        Lista<Compra> list;
        for (int c = 0; c < 4000; ++c) {
            Compra x;
            x.id = 1765800000000 - static_cast<std::int64_t>(c) * 6 * 3600 * 1000;
            x.ts = static_cast<double>(x.id);
            x.tipo = c % 3 ? QStringLiteral("ingrediente") : QStringLiteral("funcionamiento");
            x.desc = QStringLiteral("Compra %1").arg(c);
            x.monto = c % 7;
            x.method = QStringLiteral("efectivo");
            list.push_back(share(x));
        }
        return list;
    }();
    return out;
}

struct KitchenApp : bench::ScreenApp
{
    KitchenApp()
        : ScreenApp([](App& app) {
            app.data().ings.set(bigKitchen().ings);
            app.data().platos.set(bigKitchen().platos);
            app.data().compras.set(compras());
        })
    {
    }
};

// One key typed into a field, as the keyboard delivers it.
void typeKey(QWidget* w, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// Choosing "Compras" in the navigation until it is painted in the window.
void BM_ComprasScreen(benchmark::State& state)
{
    KitchenApp k;
    bench::showScreen(state, k.app, "compras");
}

// The same screen on its ingredient form (the picker on its chosen ingredient).
void BM_ComprasIngredienteForm(benchmark::State& state)
{
    KitchenApp k;
    for (auto _ : state) {
        state.PauseTiming();
        k.app.go(QStringLiteral("home"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        k.app.go(QStringLiteral("compras"));
        auto* screen = k.find<Compras>("comprasScreen");
        screen->state().tipo = QStringLiteral("ingrediente");
        screen->rebuild();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(k.app.grab());
    }
}

// One letter typed into the ingredient search of the purchase form, until the window is painted.
void BM_ComprasPickerKeystroke(benchmark::State& state)
{
    KitchenApp k;
    k.app.go(QStringLiteral("compras"));
    auto* screen = k.find<Compras>("comprasScreen");
    screen->state().tipo = QStringLiteral("ingrediente");
    screen->rebuild();
    QCoreApplication::processEvents();
    k.find<QPushButton>("pickerChipButton")->click(); // "Cambiar": the search and its list
    QCoreApplication::processEvents();
    auto* search = k.find<QLineEdit>("pickerSearchEdit");
    search->setText(QStringLiteral("número 1"));
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        if (n++ % 2)
            typeKey(search, Qt::Key_Backspace, QString());
        else
            typeKey(search, Qt::Key_2, QStringLiteral("2"));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(k.app.grab());
    }
}

// The calculator's figures alone, for a dish of the big menu.
void BM_PreciosFiguras(benchmark::State& state)
{
    PreciosState s(bigKitchen().platos);
    s.elegir(QStringLiteral("300"));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.figuras(bigKitchen().platos, bigKitchen().ings));
}

// One digit typed into "Alquiler": every figure recomputed and set on screen.
void BM_PreciosKeystroke(benchmark::State& state)
{
    KitchenApp k;
    k.app.go(QStringLiteral("precios"));
    QCoreApplication::processEvents();
    auto* field = k.find<QLineEdit>("alquilerEdit");
    field->setFocus();
    field->end(false);
    int n = 0;
    for (auto _ : state) {
        if (n++ % 2)
            typeKey(field, Qt::Key_Backspace, QString());
        else
            typeKey(field, Qt::Key_5, QStringLiteral("5"));
        QCoreApplication::processEvents();
    }
}

// The printed menu of 300 dishes built from the lists and laid out on A4 pages.
void BM_MenuImprimibleLayout(benchmark::State& state)
{
    Perfil perfil;
    perfil.nombre = QStringLiteral("Arepera Doña Rosa");
    perfil.tel = QStringLiteral("0414-555-0101");
    for (auto _ : state) {
        const MenuImprimible doc =
            menuImprimible(perfil, bigKitchen().platos, MONEDA_AMBOS, 92.47, QStringLiteral("Carta"));
        const MenuPainter painter(doc, MenuPainter::a4Area());
        benchmark::DoNotOptimize(painter.pageCount());
    }
}

} // namespace

BENCHMARK(BM_ComprasScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ComprasIngredienteForm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ComprasPickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PreciosFiguras)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreciosKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MenuImprimibleLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
