#include "shots.h"

#include "host/main_window.h"
#include "model/clock.h"
#include "print/prueba.h"
#include "ui/admin/admin.h"
#include "ui/admin/cierres.h"
#include "ui/admin/cierres_view.h"
#include "ui/admin/datos_card.h"
#include "ui/admin/impresoras_card.h"
#include "ui/admin/logo.h"
#include "ui/frame/app.h"
#include "ui/print/document_painter.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTest>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace kelu::shots {

namespace {

// A round badge with the restaurant's initials, as an owner's logo might be.
QString sampleLogo()
{
    QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 400, 240);
    g.setColorAt(0, QColor(0xE1, 0x66, 0x3F));
    g.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(10, 10, 380, 220), 40, 40);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(120);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("DR"));
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return logoDataUrl(png, QStringLiteral("logo.png")).value_or(QString());
}

// The whole screen at once: the window as tall as the screen's content.
void saveWhole(const Context& c, const QString& base)
{
    const QSize normal = c.window.size();
    settle();
    QWidget* screen = c.app.screenWidget();
    const int needed = screen->sizeHint().height() + (c.narrow ? 64 + 18 + 30 : 30 + 30) + 10;
    c.window.resize(normal.width(), std::max(normal.height(), needed));
    settle();
    c.save(&c.window, base);
    c.window.resize(normal);
    settle();
}

} // namespace

void admin(const Context& c)
{
    Perfil perfil = c.app.data().perfil.value();
    const Perfil before = perfil;
    perfil.logo = sampleLogo();
    c.app.data().perfil.set(perfil);
    // Printers as a restaurant sets them: receipts on the till's printer, the kitchen on the network.
    const ImpresorasCfg impresorasBefore = c.app.data().impresoras.value();
    ImpresorasCard::setPrinterLister([] { return QStringList{QStringLiteral("Caja"), QStringLiteral("PDF")}; });
    ImpresorasCfg printers;
    printers.recibos = {Destino::Tipo::sistema, QStringLiteral("Caja"), {}, 9100, Papel::mm80};
    printers.cocina = {Destino::Tipo::red, {}, QStringLiteral("192.168.1.50"), 9100, Papel::mm58};
    printers.barra = {Destino::Tipo::red, {}, QStringLiteral("192.168.1.51"), 9100, Papel::mm80};
    printers.categorias[QStringLiteral("Bebidas")] = Rol::barra;
    printers.abrirGaveta = true;
    c.app.data().impresoras.set(printers);
    // The three days before, closed late at night.
    AppData& d = c.app.data();
    const Lista<CierreGuardado> cierresBefore = d.cierres.value();
    Lista<CierreGuardado> cierres;
    const QDate today = Clock::now().date();
    const QTime horas[] = {QTime(22, 10), QTime(21, 45), QTime(23, 2)};
    for (int back = 1; back <= 3; ++back) {
        const QDate day = today.addDays(-back);
        const Cierre z = Cierre::compute(d.ventas.value(), d.compras.value(), d.devoluciones.value(), day);
        cierres = conCierre(cierres, share(guardarCierre(z, QDateTime(day, horas[back - 1]), d.bcv(), perfil)));
    }
    d.commitCierre(cierres);
    c.app.lock().open();
    c.app.go(QStringLiteral("home"));
    c.app.go(QStringLiteral("admin"));
    saveWhole(c, QStringLiteral("admin"));

    // The saved closings, and one of them opened.
    if (auto* scroll = c.app.findChild<QScrollArea*>(QStringLiteral("screenScroll")))
        if (auto* card = c.app.findChild<QWidget*>(QStringLiteral("cierresCard")))
            scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 40);
    c.save(&c.window, QStringLiteral("admin-cierres"));
    if (auto* lista = c.app.findChild<CierresLista*>(QStringLiteral("cierresLista"))) {
        QTest::mouseMove(lista, lista->rowRect(1).center());
        c.save(&c.window, QStringLiteral("admin-cierres-hover"));
        QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rowRect(1).center());
        c.save(&c.window, QStringLiteral("admin-cierre-guardado"));
        if (auto* listo = c.app.findChild<QPushButton*>(QStringLiteral("listoButton")))
            listo->click();
        settle();
    }

    // The printers' section, with a port typed wrong for the bar.
    if (auto* puerto = c.app.findChild<QLineEdit*>(QStringLiteral("barraPuertoEdit"))) {
        puerto->selectAll();
        QTest::keyClicks(puerto, QStringLiteral("0"));
    }
    settle();
    if (auto* scroll = c.app.findChild<QScrollArea*>(QStringLiteral("screenScroll")))
        if (auto* card = c.app.findChild<QWidget*>(QStringLiteral("impresorasCard")))
            scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 40);
    c.save(&c.window, QStringLiteral("admin-impresoras"));
    if (auto* scroll = c.app.findChild<QScrollArea*>(QStringLiteral("screenScroll")))
        if (auto* block = c.app.findChild<QWidget*>(QStringLiteral("barraBlock")))
            scroll->verticalScrollBar()->setValue(block->mapTo(scroll->widget(), QPoint(0, 0)).y() - 40);
    c.save(&c.window, QStringLiteral("admin-impresoras-barra"));
    if (auto* scroll = c.app.findChild<QScrollArea*>(QStringLiteral("screenScroll")))
        if (auto* block = c.app.findChild<QWidget*>(QStringLiteral("rutasBlock")))
            scroll->verticalScrollBar()->setValue(block->mapTo(scroll->widget(), QPoint(0, 0)).y() - 40);
    c.save(&c.window, QStringLiteral("admin-impresoras-opciones"));
    if (c.theme == QLatin1String("dark") && !c.narrow)
        DocumentPainter(documentoPrueba(perfil, Rol::cocina, Clock::now()))
            .image()
            .save(g_out + QStringLiteral("/doc-prueba.png"));

    auto* screen = qobject_cast<Admin*>(c.app.screenWidget());
    screen->cerrarDia();
    c.save(&c.window, QStringLiteral("admin-cierre-dialogo"));
    if (auto* listo = c.app.findChild<QPushButton*>(QStringLiteral("listoButton")))
        listo->click();
    settle();

    // The end of the business day, with a time typed past 06:00.
    if (auto* fin = c.app.findChild<QLineEdit*>(QStringLiteral("finDiaEdit"))) {
        fin->selectAll();
        QTest::keyClicks(fin, QStringLiteral("07:00"));
    }
    settle();
    if (auto* scroll = c.app.findChild<QScrollArea*>(QStringLiteral("screenScroll")))
        if (auto* card = c.app.findChild<QWidget*>(QStringLiteral("diaNegocioCard")))
            scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 40);
    c.save(&c.window, QStringLiteral("admin-dia-negocio"));

    // Where the data lives: this machine, then the shared server chosen and tried while its name
    // is not found (nothing is saved), then a connection typed with its password.
    if (auto* card = c.app.findChild<DatosCard*>(QStringLiteral("datosCard"))) {
        if (auto* scroll = c.app.findChild<QScrollArea*>(QStringLiteral("screenScroll")))
            scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 40);
        c.save(&c.window, QStringLiteral("admin-datos-equipo"));
        c.app.findChild<QPushButton*>(QStringLiteral("servidorButton"))->click();
        auto* conexion = c.app.findChild<QLineEdit*>(QStringLiteral("conexionEdit"));
        QTest::keyClicks(conexion, QStringLiteral("host=servidor.invalid dbname=kelu user=kelu"));
        c.app.findChild<QPushButton*>(QStringLiteral("probarButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!card->state().probando(), 15000);
        settle();
        c.save(&c.window, QStringLiteral("admin-datos"));
        conexion->selectAll();
        QTest::keyClicks(conexion, QStringLiteral("postgresql://kelu:clave@192.168.1.10/kelu"));
        settle();
        c.save(&c.window, QStringLiteral("admin-datos-contrasena"));
        c.app.findChild<QPushButton*>(QStringLiteral("soloEquipoButton"))->click();
    }

    // The reset's confirmation, at the bottom of the screen.
    if (auto* borrar = c.app.findChild<QPushButton*>(QStringLiteral("borrarDatosButton")))
        borrar->click();
    settle();
    if (auto* scroll = c.app.findChild<QScrollArea*>(QStringLiteral("screenScroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    c.save(&c.window, QStringLiteral("admin-borrar"));

    c.app.data().perfil.set(before);
    c.app.data().impresoras.set(impresorasBefore);
    d.commitCierre(cierresBefore);
    ImpresorasCard::setPrinterLister({});
    c.app.go(QStringLiteral("home"));
    c.app.lock().bloquear();
}

} // namespace kelu::shots
