// A long receipt rendered for a thermal printer, as every charge with a network printer will do.
#include "print/escpos.h"

#include <benchmark/benchmark.h>

using namespace kelu;

namespace {

// The receipt document is built once, before timing starts, so each iteration measures only escPos
// turning that same 40-line document into printer bytes.
void BM_ReciboEscPos(benchmark::State& state)
{
    ReciboVentaData d;
    d.origen = QStringLiteral("Mesa 12");
    d.ts = 1738591500000.0;
    // Each line's quantity cycles 1, 2, 3 (1 + i % 3) at 12.5 each; the subtotal, total and tax
    // set below are fixed figures, not sums of these lines.
    for (int i = 0; i < 40; ++i)
        d.items << LineaRecibo{QStringLiteral("Pabellón criollo con tajadas y queso rallado nº ") +
                                   QString::number(i),
                               double(1 + i % 3), 12.5};
    d.subtotal = d.total = 1000;
    d.iva = 160;
    d.ivaPct = 16;
    d.method = QStringLiteral("efectivo");
    Perfil perfil;
    perfil.nombre = QStringLiteral("Arepera Doña Rosa");
    perfil.rif = QStringLiteral("J-12345678-9");
    perfil.dir = QStringLiteral("Av. Bolívar, Mérida");
    const Documento doc = reciboVenta(d, perfil, 40);
    // A nonzero argument picks 58 mm paper and zero picks 80 mm; the other options stay fixed, so
    // the two runs differ only in paper width.
    const OpcionesEscPos opciones{state.range(0) ? Papel::mm58 : Papel::mm80, true, {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(escPos(doc, opciones));
}
BENCHMARK(BM_ReciboEscPos)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
