// Reports, goals and balance: empty, and with a year of the sample restaurant's history.
#include "host/main_window.h"
#include "model/catalogs.h"
#include "model/clock.h"
#include "model/recipe.h"
#include "shots.h"
#include "ui/frame/app.h"
#include "ui/reports/balance.h"
#include "ui/reports/charts.h"
#include "ui/reports/reporte_libro.h"
#include "ui/reports/exportar_excel.h"
#include "ui/reports/reportes.h"
#include "ui/reports/seccion_metas.h"
#include "ui/print/document_painter.h"
#include "print/documento.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelu::shots {

namespace {

struct Year
{
    Lista<Venta> ventas;
    Lista<Compra> compras;
    Lista<Devolucion> devoluciones;
    Lista<GastoFijo> fijos;
};

// A year of the sample restaurant, growing month by month, busier on weekends, with a costly
// repair two months ago (a month in the red) and the three days of sales it already has at the
// front.
Year year(const AppData& data, const Lista<Venta>& recent)
{
    Year y;
    const Lista<Plato>& platos = data.platos.value();
    const Lista<Ingrediente>& ings = data.ings.value();
    const std::int64_t now = Clock::nowMs();
    const QDate today = Clock::now().date();
    const QDate firstNew = today.addDays(-3);
    unsigned seed = 7;
    auto rnd = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* methods[] = {"pm", "pm", "pm", "pdv", "pdv", "zelle", "binance", "efectivo", "efectivo"};
    Lista<Venta> older;
    for (int back = 3; back <= 365; ++back) {
        const QDate day = today.addDays(-back);
        const int growth = (365 - back) / 40;
        const bool weekend = day.dayOfWeek() >= 5;
        const int n = 6 + growth + (weekend ? 5 : 0) + static_cast<int>(rnd(4));
        for (int k = 0; k < n; ++k) {
            Venta v;
            v.ts = static_cast<double>(QDateTime(day, QTime(21, 30)).toMSecsSinceEpoch()) - k * 2400000.0 -
                   rnd(600) * 1000.0;
            v.id = static_cast<std::int64_t>(v.ts);
            const int lines = 1 + static_cast<int>(rnd(3));
            double sub = 0, cost = 0;
            for (int l = 0; l < lines; ++l) {
                const auto& p = *platos[rnd(static_cast<unsigned>(platos.size()))];
                const int q = 1 + static_cast<int>(rnd(2));
                v.items.append(LineaVenta{p.name, q, {}});
                sub += p.price * q;
                cost += platoCost(p, ings) * q;
            }
            v.subtotal = sub;
            v.total = sub;
            v.cost = cost;
            v.method = QString::fromLatin1(methods[rnd(9)]);
            v.origen = rnd(3) ? QStringLiteral("Mesa %1").arg(1 + rnd(6)) : QStringLiteral("Para llevar");
            v.bcv = data.bcv();
            older.push_back(share(v));
        }
    }
    y.ventas = recent;
    for (const auto& v : older)
        if (QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(v->ts)).date() < firstNew)
            y.ventas.push_back(v);

    auto compra = [&](const QDate& day, const char* tipo, const QString& desc, double monto) {
        Compra c;
        c.ts = static_cast<double>(QDateTime(day, QTime(9, 15)).toMSecsSinceEpoch());
        c.id = static_cast<std::int64_t>(c.ts);
        c.tipo = QString::fromLatin1(tipo);
        c.desc = desc;
        c.monto = monto;
        c.method = QStringLiteral("efectivo");
        y.compras.push_back(share(c));
    };
    for (int back = 0; back <= 365; back += 7)
        compra(today.addDays(-back), "ingrediente", QStringLiteral("Harina PAN +10.000.00g"), 95 + rnd(60));
    for (int m = 0; m < 12; ++m) {
        const QDate d = QDate(today.year(), today.month(), 1).addMonths(-m).addDays(4);
        if (d <= today) {
            compra(d, "funcionamiento", QStringLiteral("Gas y electricidad"), 140 + rnd(40));
            compra(d.addDays(10), "funcionamiento", QStringLiteral("Limpieza"), 45);
        }
    }
    compra(QDate(today.year(), today.month(), 1).addMonths(-2).addDays(12), "funcionamiento",
           QStringLiteral("Reparación de la cava"), 5400);
    std::sort(y.compras.begin(), y.compras.end(), [](const auto& a, const auto& b) { return a->ts > b->ts; });
    std::sort(y.ventas.begin(), y.ventas.end(), [](const auto& a, const auto& b) { return a->ts > b->ts; });

    Devolucion d;
    d.ts = static_cast<double>(now - 26 * 3600 * 1000LL);
    d.id = QStringLiteral("%1-3").arg(static_cast<std::int64_t>(d.ts));
    d.name = QStringLiteral("Pabellón criollo");
    d.emoji = QStringLiteral("🍛");
    d.qty = 1;
    d.price = 8.5;
    d.cost = 3.02;
    d.origen = QStringLiteral("Mesa 4");
    y.devoluciones.push_back(share(d));

    const std::pair<const char*, double> fijos[] = {
        {"Alquiler del local", 450}, {"Sueldos (3 personas)", 900}, {"Internet y teléfono", 35}};
    std::int64_t id = now - 90 * 86400000LL;
    for (const auto& [desc, monto] : fijos) {
        GastoFijo g;
        g.id = id++;
        g.desc = QString::fromUtf8(desc);
        g.monto = monto;
        y.fijos.push_back(share(g));
    }
    return y;
}

QScrollArea* pageScroll(App& app)
{
    // The frame's scroll area is the one that holds the screen.
    for (auto* s : app.findChildren<QScrollArea*>())
        if (s->widget() && s->widget()->isAncestorOf(app.screenWidget()))
            return s;
    return nullptr;
}

void scrollTo(App& app, QWidget* w, int margin = 24)
{
    if (auto* s = pageScroll(app)) {
        const int y = w->mapTo(s->widget(), QPoint(0, 0)).y();
        s->verticalScrollBar()->setValue(y - margin);
    }
    settle();
}

} // namespace

void money(const Context& c)
{
    App& app = c.app;
    AppData& data = app.data();
    const Lista<Venta> ventas = data.ventas.value();
    const Lista<Compra> compras = data.compras.value();
    const Lista<Devolucion> devoluciones = data.devoluciones.value();
    const Lista<GastoFijo> fijos = data.gastosFijos();
    const FinCfg fin = data.openFinanzas();
    app.lock().open();

    // Nothing recorded yet.
    data.ventas.set({});
    data.compras.set({});
    data.devoluciones.set({});
    data.setGastosFijos({});
    app.go(QStringLiteral("reportes"));
    c.save(&c.window, QStringLiteral("reportes-vacio"));
    if (auto* r = qobject_cast<ReportesComida*>(app.screenWidget()))
        scrollTo(app, r->metas());
    c.save(&c.window, QStringLiteral("metas-vacio"));
    app.go(QStringLiteral("balance"));
    c.save(&c.window, QStringLiteral("balance-vacio"));

    // A year of history.
    static Year y; // made once, at the first theme and layout
    if (y.ventas.empty())
        y = year(data, ventas);
    data.ventas.set(y.ventas);
    data.compras.set(y.compras);
    data.devoluciones.set(y.devoluciones);
    data.setGastosFijos(y.fijos);

    app.go(QStringLiteral("reportes"));
    auto* r = qobject_cast<ReportesComida*>(app.screenWidget());
    c.save(&c.window, QStringLiteral("reportes-6"));
    if (r) {
        auto* neta = app.findChild<NetaChart*>(QStringLiteral("netaChart"));
        scrollTo(app, neta->parentWidget(), 12);
        c.save(&c.window, QStringLiteral("reportes-6-ganancia"));
        auto* diaria = app.findChild<DiariaChart*>(QStringLiteral("diariaChart"));
        scrollTo(app, diaria->parentWidget(), 12);
        c.save(&c.window, QStringLiteral("reportes-6-diaria"));
        auto* top = app.findChild<QWidget*>(QStringLiteral("topCard"));
        scrollTo(app, top, 12);
        c.save(&c.window, QStringLiteral("reportes-6-salud"));

        // The goals with a profit asked for.
        scrollTo(app, r->metas(), 12);
        if (auto* meta = app.findChild<QLineEdit*>(QStringLiteral("metaEdit")))
            meta->setText(QStringLiteral("800"));
        c.save(&c.window, QStringLiteral("metas"));

        // Twelve months, and the tip of a bar under the mouse.
        r->setRange(12);
        if (auto* s = pageScroll(app))
            s->verticalScrollBar()->setValue(0);
        auto* flujo = app.findChild<FlujoChart*>(QStringLiteral("flujoChart"));
        scrollTo(app, flujo->parentWidget(), 12);
        QTest::mouseMove(flujo, flujo->barRect(9, true).center().toPoint() + QPoint(0, 4));
        c.save(&c.window, QStringLiteral("reportes-12-tip"));
        if (auto* s = pageScroll(app))
            s->verticalScrollBar()->setValue(0);
        QTest::mouseMove(flujo, QPoint(1, 1));
        c.save(&c.window, QStringLiteral("reportes-12"));
        auto* diaria2 = app.findChild<DiariaChart*>(QStringLiteral("diariaChart"));
        scrollTo(app, diaria2->parentWidget(), 12);
        QTest::mouseMove(diaria2, diaria2->pointOf(11).toPoint());
        c.save(&c.window, QStringLiteral("reportes-diaria-tip"));
    }

    // The workbook saved, and the notice that says where.
    if (r) {
        if (auto* s = pageScroll(app))
            s->verticalScrollBar()->setValue(0);
        setNextExcelPath(g_out + QLatin1Char('/') + c.name(QStringLiteral("reportes")) + QStringLiteral(".xlsx"));
        r->exportarExcel();
        c.save(&c.window, QStringLiteral("reportes-excel"));
    }

    app.go(QStringLiteral("balance"));
    c.save(&c.window, QStringLiteral("balance-dia"));
    if (auto* b = qobject_cast<Balance*>(app.screenWidget())) {
        if (!b->state().periodos().isEmpty())
            b->elegir(b->state().periodos()[1].key);
        c.save(&c.window, QStringLiteral("balance-dia-ayer"));
        b->setModo(BalanceState::Modo::Mes);
        c.save(&c.window, QStringLiteral("balance-mes"));
        // A folder that is not there: the notice says why.
        setNextExcelPath(g_out + QStringLiteral("/no-existe/") + balanceXlsxName(BalanceState::Modo::Mes));
        b->exportarExcel();
        c.save(&c.window, QStringLiteral("balance-excel-fallo"));
    }

    data.ventas.set(ventas);
    data.compras.set(compras);
    data.devoluciones.set(devoluciones);
    data.setGastosFijos(fijos);
    data.setFinanzas(fin);
}

void moneyDocuments(App& app)
{
    // The balance of a busy day, as the printer gets it.
    BalanceData bal;
    bal.periodo = QStringLiteral("Sáb, 13 dic");
    bal.count = 41;
    bal.total = 512.5;
    bal.costo = 171.3;
    bal.devol = 3.02;
    bal.ganancia = bal.total - bal.costo - bal.devol;
    bal.porMetodo = {{QStringLiteral("Pago Móvil"), 230}, {QStringLiteral("Punto de venta"), 140.5},
                     {QStringLiteral("Efectivo $"), 142}};
    const QString path = g_out + QStringLiteral("/doc-balance-dia.png");
    DocumentPainter(reciboBalance(bal, app.data().perfil.value())).image().save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace kelu::shots
