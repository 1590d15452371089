/*
 * Builds the shared data and program for the screen benchmarks. The 220,000-sale history and the
 * large kitchen are each built on first call and kept in a function-local static, so every
 * benchmark of a run gets the same objects. ScreenApp shows the program, waits for its lists,
 * fills it, flushes and opens the owner lock; showScreen then times going from home to one screen.
 */
#include "screen_fixture.h"

#include "model/clock.h"

#include <QCoreApplication>
#include <QThread>

namespace kelu::bench {

const History& history220k()
{
    // The history ends at the time of the first call.
    static const History h = makeHistory(220000, Clock::nowMs());
    return h;
}

const Kitchen& bigKitchen()
{
    static const Kitchen k = [] {
        Kitchen out;
        for (int i = 0; i < 1000; ++i) {
            Ingrediente g;
            g.id = QStringLiteral("ing_%1").arg(i);
            g.name = QStringLiteral("Ingrediente número %1").arg(i);
            g.emoji = QStringLiteral("🥕");
            g.unit = i % 3 == 0 ? QStringLiteral("und") : QStringLiteral("g");
            // Stock is spread over 0 to 2999; for i = 100 it is 3700 % 3000 = 700.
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

ScreenApp::ScreenApp(const std::function<void(App&)>& fill)
    : persistence(dir.filePath(QStringLiteral("b.db")), nullptr)
    , app(persistence)
{
    // The event lists arrive just after the first paint; measure a whole program.
    app.resize(1280, 800);
    app.show();
    // Filling before the lists are read could be overwritten when they arrive, so events are
    // pumped with 2 ms pauses until then.
    while (!app.data().listsRead()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    fill(app);
    persistence.store().flush();
    app.lock().open();
    QCoreApplication::processEvents();
}

void showScreen(benchmark::State& state, App& app, const char* id)
{
    for (auto _ : state) {
        // The return to home is left out of the timing so that each timed step starts from the
        // same screen.
        state.PauseTiming();
        app.go(QStringLiteral("home"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        app.go(QString::fromLatin1(id));
        QCoreApplication::processEvents();
        // Grabbing the window forces the paint, so the measured time includes it.
        benchmark::DoNotOptimize(app.grab());
    }
}

} // namespace kelu::bench
