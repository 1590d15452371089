#include "host/main_window.h"
#include "model/clock.h"
#include "shots.h"
#include "ui/frame/app.h"
#include "ui/menu/compras.h"
#include "ui/menu/menu_builder.h"
#include "ui/menu/picker_state.h"
#include "ui/menu/precios.h"
#include "ui/print/menu_painter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdio>

namespace kelu::shots {

namespace {

Ptr<Compra> compra(std::int64_t ms, const char* tipo, const char* desc, double monto, const char* method)
{
    Compra c;
    c.id = ms;
    c.ts = static_cast<double>(ms);
    c.tipo = QString::fromUtf8(tipo);
    c.desc = QString::fromUtf8(desc);
    c.monto = monto;
    c.method = QString::fromLatin1(method);
    return share(c);
}

// A few days of purchases and expenses, newest first.
Lista<Compra> history(std::int64_t now)
{
    const std::int64_t h = 3600 * 1000;
    return {
        compra(now - 2 * h, "ingrediente", "Queso de mano +2.000.00g", 17, "pm"),
        compra(now - 5 * h, "funcionamiento", "Servilletas y bolsas para llevar", 6.5, "efectivo"),
        compra(now - 26 * h, "ingrediente", "Harina PAN +10.000.00g", 16, "pdv"),
        compra(now - 30 * h, "ingrediente", "Aguacate +12.00und", 0, "efectivo"),
        compra(now - 50 * h, "funcionamiento", "Gas (bombona de 18 kg) y limpieza del local", 14, "zelle"),
        compra(now - 74 * h, "ingrediente", "Carne mechada +3.000.00g", 29.4, "binance"),
    };
}

} // namespace

void kitchen(const Context& c)
{
    App& app = c.app;
    AppData& data = app.data();
    // Everything here changes lists only for the pictures: put back as it was at the end.
    const Lista<Ingrediente> ings = data.ings.value();
    const Lista<Compra> compras = data.compras.value();
    const Lista<Plato> platos = data.platos.value();
    app.lock().open();

    data.compras.set(history(Clock::nowMs()));
    app.go(QStringLiteral("compras"));
    auto* screen = app.findChild<Compras*>(QStringLiteral("comprasScreen"));
    screen->state().desc = QStringLiteral("Agua potable (3 botellones)");
    screen->state().monto = QStringLiteral("4,5");
    screen->state().method = QStringLiteral("pm");
    screen->rebuild();
    c.save(&c.window, QStringLiteral("compras-gasto"));

    // An ingredient purchase just loaded: the toast, the history with it, the form ready again.
    screen->state().tipo = QStringLiteral("ingrediente");
    screen->state().ingSel = QStringLiteral("queso_blanco");
    screen->state().cantidad = QStringLiteral("3000");
    screen->state().costoTotal = QStringLiteral("21,6");
    screen->rebuild();
    c.save(&c.window, QStringLiteral("compras-ingrediente"));
    screen->guardarIng();
    static_cast<void>(QTest::qWaitFor([screen] { return !screen->guardado(); }));
    screen->state().cantidad = QStringLiteral("1500");
    screen->state().costoTotal = QStringLiteral("12");
    screen->rebuild();
    c.save(&c.window, QStringLiteral("compras-toast"));

    screen->state().ingSel = NUEVO_INGREDIENTE;
    screen->state().nName = QStringLiteral("Tocineta");
    screen->state().nEmoji = QStringLiteral("🥓");
    screen->state().cantidad = QStringLiteral("800");
    screen->state().costoTotal = QString();
    screen->rebuild();
    c.save(&c.window, QStringLiteral("compras-nuevo"));

    app.go(QStringLiteral("precios"));
    c.save(&c.window, QStringLiteral("precios-plato"));
    auto* precios = app.findChild<Precios*>(QStringLiteral("preciosScreen"));
    precios->aplicar();
    // The frame's scroll area, down to the applied button.
    if (auto* scroll = app.findChild<QScrollArea*>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    c.save(&c.window, QStringLiteral("precios-aplicado"));
    precios->state().manualFood = QStringLiteral("2,35");
    precios->state().margen = 100;
    precios->elegir(QStringLiteral("__manual__"));
    c.save(&c.window, QStringLiteral("precios-manual"));

    data.platos.set(platos);
    app.go(QStringLiteral("menu"));
    abrirMenuBuilder(app);
    auto* builder = app.findChild<MenuBuilder*>(QStringLiteral("menuBuilder"));
    builder->state().moneda = QStringLiteral("ambos");
    builder->state().toggle(5);
    builder->refresh();
    c.save(&c.window, QStringLiteral("menu-builder"));
    builder->close();

    data.ings.set(ings);
    data.compras.set(compras);
    data.platos.set(platos);
}

void kitchenDocuments(App& app)
{
    Perfil perfil = app.data().perfil.value();
    // A round logo, as the settings store one: a PNG data URL.
    QImage logo(200, 200, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xE1, 0x66, 0x3F));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(4, 4, 192, 192));
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Outfit"));
        f.setPixelSize(84);
        f.setWeight(QFont::Black);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 200, 200), Qt::AlignCenter, QStringLiteral("DR"));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    perfil.logo = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());

    const MenuImprimible doc =
        menuImprimible(perfil, app.data().platos.value(), MONEDA_AMBOS, app.data().bcv(), QStringLiteral("Carta"));
    // On letter paper ("Carta"), as most printers here are set.
    const QPageSize carta(QPageSize::Letter);
    const MenuPainter painter(doc, MenuPainter::pageArea(carta));
    painter.pageImage(0, 5).save(g_out + QStringLiteral("/doc-menu.png"));
    MenuPainter::writePdf(doc, g_out + QStringLiteral("/doc-menu.pdf"),
                          QPageLayout(carta, QPageLayout::Portrait, {}));
    const MenuImprimible bs =
        menuImprimible(Perfil{}, app.data().platos.value(), MONEDA_BS, app.data().bcv(), QString());
    MenuPainter(bs, MenuPainter::a4Area()).pageImage(0, 5).save(g_out + QStringLiteral("/doc-menu-bs.png"));
    std::printf("%s/doc-menu.{png,pdf}\n", qPrintable(g_out));
}

} // namespace kelu::shots
