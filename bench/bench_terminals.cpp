// Several terminals on one PostgreSQL server on this machine: how long a charge takes until the
// server has it, and how long a change on one terminal takes to show on another.
#include "pg_cluster.h"
#include "store/key_catalog.h"
#include "store/store.h"
#include "ui/frame/app_data.h"
#include "ui/service/comanda_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace kelu;

namespace {

struct Terminal
{
    explicit Terminal(const QString& where) : store(where), data(store) {}
    Store store;
    AppData data;
};

// One server for every benchmark of the run, with a fresh database per benchmark.
test::PgCluster& server()
{
    static test::PgCluster s;
    return s;
}

QString freshDatabase(benchmark::State& state)
{
    // The server first, so that it outlives the databases made on it.
    test::PgCluster& cluster = server();
    static std::vector<std::unique_ptr<test::PgTestDb>> dbs;
    if (!cluster.ok()) {
        state.SkipWithError(cluster.why().toStdString().c_str());
        return {};
    }
    qputenv("KELU_TEST_PG", cluster.conninfo().toUtf8());
    dbs.push_back(std::make_unique<test::PgTestDb>());
    if (!dbs.back()->ok()) {
        state.SkipWithError(dbs.back()->why().toStdString().c_str());
        return {};
    }
    return serverLocation(dbs.back()->conninfo());
}

void waitFor(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

Lista<Ingrediente> ingredientes()
{
    Lista<Ingrediente> out;
    for (int i = 0; i < 30; ++i) {
        Ingrediente g;
        g.id = QStringLiteral("i%1").arg(i);
        g.name = g.id;
        g.unit = QStringLiteral("g");
        g.stock = 1e9;
        out.push_back(share(std::move(g)));
    }
    return out;
}

Lista<Plato> platos()
{
    Lista<Plato> out;
    for (int d = 1; d <= 12; ++d) {
        Plato p;
        p.id = d;
        p.name = QStringLiteral("Plato %1").arg(d);
        p.price = 3.5;
        for (int k = 0; k < 4; ++k)
            p.recipe.append(LineaReceta{QStringLiteral("i%1").arg((d * 7 + k * 5) % 30), 0.25 + k, {}});
        out.push_back(share(std::move(p)));
    }
    return out;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Each terminal charges a dish (a sale and its stock) at the same moment as the others; the time
// counted is from the charge until its answer that the server has it.
void BM_ChargeUntilDurable(benchmark::State& state)
{
    const int terminals = static_cast<int>(state.range(0));
    const QString where = freshDatabase(state);
    if (where.isEmpty())
        return;
    {
        Terminal setup(where);
        setup.data.commitPlato(ingredientes(), platos());
        setup.store.flush();
    }
    std::vector<std::unique_ptr<Terminal>> t;
    for (int i = 0; i < terminals; ++i)
        t.push_back(std::make_unique<Terminal>(where));
    std::vector<double> ms;
    std::int64_t id = 1;
    for (auto _ : state) {
        int answered = 0;
        QElapsedTimer round;
        round.start();
        for (auto& term : t) {
            AppData& d = term->data;
            const Plato& p = *d.platos.value()[static_cast<std::size_t>(id % 12)];
            const QList<LineaCuenta> cart{LineaCuenta{p.id, p.name, QString(), p.price, 1, {}}};
            auto next = ComandaState::deducir(cart, d.platos.value(), d.ings.value()).first;
            Venta v;
            v.id = id++;
            v.ts = static_cast<double>(v.id);
            v.total = p.price;
            v.method = QStringLiteral("efectivo");
            QElapsedTimer clock;
            clock.start();
            d.commitNuevaVenta(share(std::move(v)), std::move(next), [&answered, &ms, clock](bool) {
                ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
                ++answered;
            });
        }
        waitFor([&] { return answered == terminals; });
        state.SetIterationTime(static_cast<double>(round.nsecsElapsed()) / 1e9);
    }
    state.counters["mediana_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
}

// A setting changed on one terminal, until the other holds it.
void BM_ChangeShowsElsewhere(benchmark::State& state)
{
    const QString where = freshDatabase(state);
    if (where.isEmpty())
        return;
    Terminal a(where), b(where);
    std::vector<double> ms;
    double rate = 40;
    for (auto _ : state) {
        rate += 0.25;
        QElapsedTimer clock;
        clock.start();
        a.data.updateBcv(rate);
        waitFor([&] { return b.data.bcv() == rate; });
        const double took = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        ms.push_back(took);
        state.SetIterationTime(took / 1e3);
    }
    state.counters["mediana_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
}

} // namespace

BENCHMARK(BM_ChargeUntilDurable)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);
BENCHMARK(BM_ChangeShowsElsewhere)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
