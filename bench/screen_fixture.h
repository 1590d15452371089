#pragma once
// What the screen benchmarks share: the big lists, a whole program on a fresh store, and the
// measure of choosing a screen.
#include "store/persistence.h"
#include "synthetic_history.h"
#include "ui/frame/app.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace kelu::bench {

// Three years of a busy restaurant, 220,000 sales, made once per run.
const History& history220k();

// A large kitchen: 300 dishes on 1,000 ingredients.
struct Kitchen
{
    Lista<Ingrediente> ings;
    Lista<Plato> platos;
};
const Kitchen& bigKitchen();

// The program on a fresh store, filled by `fill`, owner side open, shown at 1280×800.
struct ScreenApp
{
    QTemporaryDir dir;
    Persistence persistence;
    App app;
    explicit ScreenApp(const std::function<void(App&)>& fill);
    template <class T = QWidget> T* find(const char* name) { return app.findChild<T*>(QString::fromLatin1(name)); }
};

// Choosing screen `id` in the navigation (from home) until it is painted in the window.
void showScreen(benchmark::State& state, App& app, const char* id);

} // namespace kelu::bench
