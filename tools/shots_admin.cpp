#include "shots.h"

#include "host/main_window.h"
#include "ui/admin/admin.h"
#include "ui/admin/logo.h"
#include "ui/frame/app.h"

#include <QBuffer>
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
    c.app.lock().open();
    c.app.go(QStringLiteral("home"));
    c.app.go(QStringLiteral("admin"));
    saveWhole(c, QStringLiteral("admin"));

    auto* screen = qobject_cast<Admin*>(c.app.screenWidget());
    screen->cerrarDia();
    c.save(&c.window, QStringLiteral("admin-cierre-dialogo"));
    if (auto* listo = c.app.findChild<QPushButton*>(QStringLiteral("listoButton")))
        listo->click();
    settle();

    // The reset's confirmation, at the bottom of the screen.
    if (auto* borrar = c.app.findChild<QPushButton*>(QStringLiteral("borrarDatosButton")))
        borrar->click();
    settle();
    if (auto* scroll = c.app.findChild<QScrollArea*>(QStringLiteral("screenScroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    c.save(&c.window, QStringLiteral("admin-borrar"));

    c.app.data().perfil.set(before);
    c.app.go(QStringLiteral("home"));
    c.app.lock().bloquear();
}

} // namespace kelu::shots
