// The table map and the check-out dialog: free and busy tables, the account with tip and split,
// returns, the empty account and the charged bill.
#include "shots.h"

#include "host/main_window.h"
#include "ui/frame/app.h"
#include "ui/service/cierre_mesa.h"
#include "ui/service/cierre_mesa_state.h"
#include "ui/print/document_painter.h"
#include "ui/service/mesas.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kelu::shots {

namespace {
LineaCuenta linea(const Plato& p, std::int64_t qty)
{
    return LineaCuenta{p.id, p.name, p.emoji, p.price, qty, {}};
}

// Tables with accounts of different lengths, one of them long enough to scroll in its card.
Lista<Mesa> busyTables(const AppData& d)
{
    const auto& pl = d.platos.value();
    Lista<Mesa> out = d.mesas.value();
    auto withAccount = [&](std::size_t i, QList<LineaCuenta> cuenta, const char* state) {
        if (i >= out.size())
            return;
        Mesa m = *out[i];
        m.cuenta = std::move(cuenta);
        m.state = QString::fromLatin1(state);
        out[i] = share(std::move(m));
    };
    if (pl.size() >= 8) {
        withAccount(1, {linea(*pl[2], 2), linea(*pl[3], 1), linea(*pl[6], 3)}, "ocupada");
        withAccount(2, {linea(*pl[0], 1), linea(*pl[7], 1)}, "por_cobrar");
        withAccount(4, {linea(*pl[0], 2), linea(*pl[1], 1), linea(*pl[2], 1), linea(*pl[3], 2), linea(*pl[4], 4),
                        linea(*pl[5], 2), linea(*pl[6], 3), linea(*pl[7], 2)},
                    "ocupada");
    }
    return out;
}
} // namespace

void mesas(const Context& c)
{
    AppData& d = c.app.data();
    const Lista<Mesa> mesasBefore = d.mesas.value();
    const Lista<Venta> ventasBefore = d.ventas.value();
    const Lista<Devolucion> devBefore = d.devoluciones.value();
    d.mesas.set(busyTables(d));

    c.app.go(QStringLiteral("mesas"));
    c.save(&c.window, QStringLiteral("mesas"));
    auto* screen = qobject_cast<Mesas*>(c.app.screenWidget());
    if (!screen)
        return;

    // The account with a tip preset, packaging and a split, and a method chosen.
    screen->abrirCierre(2);
    CierreMesa* cierre = screen->cierre();
    const Mesa* m = cierre->state().mesa(d.mesas.value());
    cierre->state().propinaPreset(10, *m);
    cierre->state().personas = 3;
    cierre->state().emp = 1;
    cierre->state().method = QStringLiteral("pm");
    cierre->refresh();
    c.save(&c.window, QStringLiteral("cierre-cuenta"));
    if (auto* scroll = cierre->findChild<QScrollArea*>(QStringLiteral("cierreScroll"))) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        c.save(&c.window, QStringLiteral("cierre-cuenta-abajo"));
        scroll->verticalScrollBar()->setValue(0);
    }

    // Edit mode, after one return.
    cierre->state().editMode = true;
    cierre->devolver(m->cuenta.first().id);
    static_cast<void>(QTest::qWaitFor([cierre] { return !cierre->guardado(); }));
    c.save(&c.window, QStringLiteral("cierre-editar"));

    // The charge and its done view, once on disk.
    cierre->cobrar();
    static_cast<void>(QTest::qWaitFor([cierre] { return cierre->vista() == CierreMesa::Vista::Hecha; }));
    c.save(&c.window, QStringLiteral("cierre-cobrada"));
    cierre->close();
    c.save(&c.window, QStringLiteral("mesas-tras-cobro"));

    // Everything returned: the empty account.
    screen->abrirCierre(3);
    cierre = screen->cierre();
    while (const Mesa* left = cierre->state().mesa(d.mesas.value())) {
        if (left->cuenta.isEmpty())
            break;
        cierre->devolver(left->cuenta.first().id);
        static_cast<void>(QTest::qWaitFor([cierre] { return !cierre->guardado(); }));
    }
    c.save(&c.window, QStringLiteral("cierre-vacia"));
    cierre->close();

    // Another terminal adds to the account shown: the dialog says so and waits to be asked.
    screen->abrirCierre(5);
    cierre = screen->cierre();
    if (const Mesa* shown = cierre->state().mesa(d.mesas.value()); shown && !shown->cuenta.isEmpty()) {
        Lista<Mesa> next = d.mesas.value();
        for (auto& t : next)
            if (t->id == shown->id) {
                Mesa more = *t;
                more.cuenta.append(more.cuenta.first());
                more.cuenta.last().qty = 2;
                t = share(std::move(more));
            }
        d.mesas.set(std::move(next));
        emit d.cambiosDeOtroEquipo({d.mesas.key()});
        c.save(&c.window, QStringLiteral("cierre-otro-equipo"));
    }
    cierre->close();

    // The shared database does not answer.
    emit d.store().serverReachable(false);
    c.save(&c.window, QStringLiteral("mesas-sin-servidor"));
    emit d.store().serverReachable(true);

    d.mesas.set(mesasBefore);
    d.ventas.set(ventasBefore);
    d.devoluciones.set(devBefore);
}

void mesasDocuments(App& app)
{
    AppData& d = app.data();
    const auto& pl = d.platos.value();
    if (pl.size() < 8)
        return;
    Mesa m;
    m.id = 99;
    m.name = QStringLiteral("Mesa 4");
    m.state = QStringLiteral("ocupada");
    m.cuenta = {linea(*pl[2], 2), linea(*pl[3], 1), linea(*pl[6], 3)};
    CierreMesaState s(m.id, d.taxcfg.value());
    s.propinaPreset(10, m);
    s.personas = 2;
    s.emp = 1;
    const Perfil perfil = d.perfil.value();
    DocumentPainter(reciboVenta(s.cuenta(m, d.taxcfg.value(), d.empaque.value()), perfil, d.bcv()))
        .image()
        .save(g_out + QStringLiteral("/doc-mesa-cuenta.png"));
    s.method = QStringLiteral("zelle");
    if (s.cobrar({share(m)}, d.platos.value(), d.ings.value(), d.taxcfg.value(), d.empaque.value(), d.bcv()))
        DocumentPainter(reciboVenta(*s.reciboData, perfil, d.bcv()))
            .image()
            .save(g_out + QStringLiteral("/doc-mesa-recibo.png"));
}

} // namespace kelu::shots
