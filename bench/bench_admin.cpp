// Administrator screen and closing at the sizes of a busy restaurant.
#include "model/clock.h"
#include "screen_fixture.h"
#include "ui/admin/cierre.h"
#include "ui/admin/logo.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace kelu;

namespace {

const bench::History& history()
{
    return bench::history220k();
}

QString pngDataUrl(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, (x * y) % 256, 255));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

struct Fixture : bench::ScreenApp
{
    Fixture()
        : ScreenApp([](App& app) {
            app.data().ings.set(history().ings);
            app.data().platos.set(history().platos);
            app.data().ventas.set(history().ventas);
            app.data().compras.set(history().compras);
        })
    {
    }
};

// The day's figures out of 220,000 sales.
void BM_CierreCompute(benchmark::State& state)
{
    const auto& h = history();
    const QDate today = Clock::now().date();
    for (auto _ : state)
        benchmark::DoNotOptimize(Cierre::compute(h.ventas, h.compras, {}, today));
}

// Choosing "Administrador" until the window is painted, closing figures included.
void BM_AdminScreen(benchmark::State& state)
{
    Fixture f;
    bench::showScreen(state, f.app, "admin");
}

// One keystroke in the business name, with a 200 px logo in the profile: the profile is written
// whole at each one.
void BM_PerfilKeystroke(benchmark::State& state)
{
    Fixture f;
    Perfil p;
    p.logo = pngDataUrl(QSize(200, 200));
    f.app.data().perfil.set(p);
    f.app.go(QStringLiteral("admin"));
    QCoreApplication::processEvents();
    auto* nombre = f.app.findChild<QLineEdit*>(QStringLiteral("nombreEdit"));
    int n = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("Arepera La Esquina ") + QString::number(n++);
        nombre->setText(text);
        emit nombre->textEdited(text);
        QCoreApplication::processEvents();
    }
    state.counters["logoKB"] = double(p.logo.size()) / 1024;
}

// A burst of 300 keystrokes, then what the end of the run waits for: every write stored.
void BM_PerfilBurstThenFlush(benchmark::State& state)
{
    Fixture f;
    Perfil p;
    p.logo = pngDataUrl(QSize(200, 200));
    f.app.data().perfil.set(p);
    f.app.go(QStringLiteral("admin"));
    QCoreApplication::processEvents();
    auto* nombre = f.app.findChild<QLineEdit*>(QStringLiteral("nombreEdit"));
    for (auto _ : state) {
        QString text;
        for (int i = 0; i < 300; ++i) {
            text += QLatin1Char('a' + i % 26);
            nombre->setText(text);
            emit nombre->textEdited(text);
        }
        f.persistence.store().flush();
    }
}

// Loading a large photo as the logo (off the interface thread in the program).
void BM_LogoLarge(benchmark::State& state)
{
    static const QByteArray bytes = [] {
        const QString url = pngDataUrl(QSize(4000, 3000));
        return QByteArray::fromBase64(url.mid(url.indexOf(QLatin1Char(',')) + 1).toLatin1());
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(logoDataUrl(bytes, QStringLiteral("foto.png")));
}

} // namespace

BENCHMARK(BM_CierreCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdminScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PerfilKeystroke)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PerfilBurstThenFlush)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LogoLarge)->Unit(benchmark::kMillisecond)->Iterations(3);

