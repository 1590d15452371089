/*
 * Admin screen: a column of titled sections built once in the constructor, each wrapping one
 * settings card. It keeps the day's closing state. m_figures holds the figures computed from
 * sales, purchases and returns of the current business day, and m_cierre tracks whether that day
 * was closed and how its save went. refreshCierre pushes both into the closing card. A single-shot
 * timer and showEvent call followDate, so the figures and closing state reset once the business
 * day changes. Closing the day stores a saved closing through AppData and opens a CierreDialog,
 * and the save's answer later updates that dialog. Opening a past closing reuses the same dialog
 * slot.
 */
#include "admin.h"

#include "admin_state.h"
#include "borrar_card.h"
#include "cargos.h"
#include "cierre_view.h"
#include "cierres_view.h"
#include "datos_card.h"
#include "dia_negocio_card.h"
#include "impresoras_card.h"
#include "model/clock.h"
#include "model/dia_negocio.h"
#include "perfil_card.h"
#include "print/prueba.h"
#include "respaldo_card.h"
#include "ui/frame/app.h"
#include "ui/frame/bcv_editor.h"
#include "ui/frame/icons.h"
#include "ui/frame/pin.h"
#include "ui/frame/pin_card.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"
#include "ui/print/print_service.h"
#include "ui/reports/exportar_excel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace kelu {

// The narrow-screen flag is read once here, and every card's layout is chosen from it at
// construction.
Admin::Admin(App& app, QWidget* parent) : QWidget(parent), m_app(app), m_narrow(app.frame().narrowScreens())
{
    setObjectName(QStringLiteral("adminScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(22);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* shield = new Icon(QStringLiteral("shield"), 28, this);
    shield->setTint(Icon::Tint::Accent);
    head->addWidget(shield, 0, Qt::AlignTop);
    head->addWidget(new H(QStringLiteral("Administrador"),
                          QStringLiteral("Configura tu local, la clave de acceso, los cargos y el cierre del día. "
                                         "Solo tú entras aquí."),
                          this),
                    1);
    auto* lock = button(QStringLiteral("Bloquear"), "secondary", this);
    lock->setObjectName(QStringLiteral("bloquearButton"));
    lock->setIcon(QIcon(iconPixmap(QStringLiteral("unlock"), Theme::current().text, 16, 2, devicePixelRatioF())));
    head->addWidget(lock, 0, Qt::AlignTop);
    box->addLayout(head);
    connect(lock, &QPushButton::clicked, this, [this] { m_app.bloquear(); });

    box->addWidget(section(QStringLiteral("Seguridad · Clave de acceso"), seguridad()));
    box->addWidget(section(QStringLiteral("Mesas del local"), mesasCard()));

    auto* diaNegocio = new DiaNegocioCard(m_app.data(), this);
    // A new end-of-day hour can move the business day. followDate resets the closing if the date
    // changed, refreshCierre recomputes the figures within the new bounds, and watchDate
    // reschedules the wake-up.
    connect(diaNegocio, &DiaNegocioCard::finDiaChanged, this, [this] {
        followDate();
        refreshCierre();
        watchDate();
    });
    box->addWidget(section(QStringLiteral("Día del negocio"), diaNegocio));

    m_cierreCard = new CierreCard(m_narrow, this);
    connect(m_cierreCard, &CierreCard::cerrar, this, &Admin::cerrarDia);
    connect(m_cierreCard, &CierreCard::imprimir, this, &Admin::imprimirCierre);
    box->addWidget(section(QStringLiteral("Cierre del día"), m_cierreCard));
    // This must come after m_cierreCard exists, because refreshCierre writes into it.
    refreshCierre();

    m_cierresCard = new CierresCard(this);
    connect(m_cierresCard, &CierresCard::abrir, this, &Admin::abrirCierre);
    connect(m_cierresCard, &CierresCard::exportar, this, &Admin::exportarCierres);
    box->addWidget(section(QStringLiteral("Cierres anteriores"), m_cierresCard));
    // This fills the past closings list once. cerrarDia sets it again after each new closing.
    m_cierresCard->setCierres(m_app.data().cierres.value());

    box->addWidget(section(QStringLiteral("Impuestos y cargos"), new CargosCards(m_app.data(), m_narrow, this)));
    box->addWidget(section(QStringLiteral("Empaque para llevar"), new EmpaqueCard(m_app.data(), this)));
    box->addWidget(section(QStringLiteral("Tasa de cambio"), tasa()));
    box->addWidget(section(QStringLiteral("Datos del recibo"), new PerfilCard(m_app, m_narrow, this)));
    box->addWidget(section(QStringLiteral("Impresoras"), impresoras()));
    box->addWidget(section(QStringLiteral("Copia de seguridad"), respaldo()));
    auto* datos = new DatosCard(datosIniPath(), m_narrow, this);
    // The card is wired to the data and persistence it switches between.
    datos->conectar(m_app.data(), m_app.persistence());
    // A sale stored here from now on would never reach the server.
    connect(datos, &DatosCard::mudado, &m_app, &App::reabrir);
    box->addWidget(section(QStringLiteral("Datos compartidos"), datos));
    box->addWidget(section(QStringLiteral("Datos del negocio"), new BorrarCard(m_app, this)));
    box->addStretch();

    // A new rate redraws every bolívar figure; the frame keeps this screen around it.
    connect(&m_app.data(), &AppData::bcvChanged, this, [this] { refreshCierre(); });

    // Single-shot: each timeout calls watchDate again, which rearms the timer.
    m_dateTimer.setSingleShot(true);
    connect(&m_dateTimer, &QTimer::timeout, this, [this] {
        followDate();
        watchDate();
    });
    watchDate();
}

void Admin::watchDate()
{
    // Wakes when the business day ends, and at least every minute in case the clock was changed.
    const int fin = m_app.data().finDia();
    // toEnd is the time left until the next business day starts. Adding 1 wakes the timer just
    // past the boundary, and the clamp keeps the wait between 1 ms and one minute. For example, 5
    // minutes left waits 60000 ms, and 300 ms left waits 301 ms.
    const qint64 toEnd = inicioDia(hoyNegocio(fin).addDays(1), fin) - Clock::nowMs();
    m_dateTimer.start(static_cast<int>(std::clamp<qint64>(toEnd + 1, 1, 60000)));
}

QWidget* Admin::section(const QString& title, QWidget* content)
{
    // The content is reparented into the wrapper under an upper-cased title label.
    auto* w = new QWidget(this);
    auto* b = new QVBoxLayout(w);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(8);
    b->addWidget(label(title.toUpper(), "section", w));
    content->setParent(w);
    b->addWidget(content);
    return w;
}

QWidget* Admin::seguridad()
{
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("seguridadCard"));
    card->body()->setSpacing(12);
    auto* text = label(QStringLiteral("Con esta clave se entra a las zonas del dueño (Ingredientes, Compras, Calcular "
                                      "precio, Balance y Administrador) y se ven los costos y ganancias del Menú. El "
                                      "cajero no necesita conocerla. La clave por defecto es <b>") +
                           defaultPin().toHtmlEscaped() +
                           QStringLiteral("</b> — cámbiala aquí y quedará guardada."),
                       "body", card);
    text->setObjectName(QStringLiteral("seguridadLabel"));
    text->setTextFormat(Qt::RichText);
    card->body()->addWidget(text);
    auto* form = new CambiarPin(m_app.lock(), card);
    // On narrow screens the form takes the card's full width.
    if (m_narrow) {
        card->body()->addWidget(form);
    } else {
        // A fixed width in a row: the wrapped warning gets its height for the width it really has.
        form->setFixedWidth(440);
        auto* row = new QHBoxLayout;
        row->addWidget(form);
        row->addStretch();
        card->body()->addLayout(row);
    }
    return card;
}

QWidget* Admin::mesasCard()
{
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("mesasCard"));
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(label(QStringLiteral("¿Cuántas mesas tienes?"), "h2", card));
    auto* hint = label(QStringLiteral("Usa − y + para quitar o agregar mesas. No puedes quitar una mesa "
                                      "con cuenta abierta."),
                       "sub", card);
    hint->setObjectName(QStringLiteral("mesasHintLabel"));
    left->addWidget(hint);
    row->addLayout(left, 1);

    // Each step button gets an opacity effect. refreshMesas relies on that effect being a
    // QGraphicsOpacityEffect when it casts it to dim the button.
    auto step = [card](const QString& text, const char* name) {
        auto* b = button(text, "secondary", card);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(46, 46);
        b->setStyleSheet(QStringLiteral("font-size: 22px; padding: 0;"));
        auto* dim = new QGraphicsOpacityEffect(b);
        dim->setOpacity(1);
        b->setGraphicsEffect(dim);
        return b;
    };
    m_menos = step(QStringLiteral("−"), "menosMesasButton");
    row->addWidget(m_menos, 0, Qt::AlignVCenter);
    auto* counter = new QVBoxLayout;
    counter->setSpacing(0);
    m_count = label(QString(), "figure", card);
    m_count->setObjectName(QStringLiteral("mesasCountLabel"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setWordWrap(false);
    m_count->setMinimumWidth(64);
    m_count->setStyleSheet(QStringLiteral("color: %1; font-size: 34px;").arg(Theme::css(colors::CORAL)));
    counter->addWidget(m_count);
    auto* word = label(QStringLiteral("mesas"), "hint", card);
    word->setAlignment(Qt::AlignCenter);
    counter->addWidget(word);
    row->addLayout(counter);
    m_mas = step(QStringLiteral("+"), "masMesasButton");
    row->addWidget(m_mas, 0, Qt::AlignVCenter);
    card->body()->addLayout(row);

    m_warning = label(QStringLiteral("La última mesa tiene una cuenta abierta — ciérrala antes de reducir."), "error", card);
    m_warning->setObjectName(QStringLiteral("mesasWarningLabel"));
    card->body()->addWidget(m_warning);

    connect(m_mas, &QPushButton::clicked, this, [this] {
        auto& cell = m_app.data().mesas;
        // The limit checks repeat here, so a click that arrives after the list changed never goes
        // past the limits.
        if (!mesas::puedeAgregar(cell.value()))
            return;
        cell.set(mesas::masMesas(cell.value()));
        refreshMesas();
    });
    connect(m_menos, &QPushButton::clicked, this, [this] {
        auto& cell = m_app.data().mesas;
        if (!mesas::puedeQuitar(cell.value()))
            return;
        cell.set(mesas::menosMesas(cell.value()));
        refreshMesas();
    });
    refreshMesas();
    return card;
}

void Admin::refreshMesas()
{
    const auto& list = m_app.data().mesas.value();
    m_count->setText(QString::number(list.size()));
    const bool menos = mesas::puedeQuitar(list), mas = mesas::puedeAgregar(list);
    m_menos->setEnabled(menos);
    m_mas->setEnabled(mas);
    // Besides being disabled, a button at its limit drops to 40% opacity.
    static_cast<QGraphicsOpacityEffect*>(m_menos->graphicsEffect())->setOpacity(menos ? 1 : 0.4);
    static_cast<QGraphicsOpacityEffect*>(m_mas->graphicsEffect())->setOpacity(mas ? 1 : 0.4);
    // The warning shows only while the last table has an open account, which is what blocks
    // removing it.
    m_warning->setVisible(mesas::ultimaConCuenta(list));
}

QWidget* Admin::tasa()
{
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("tasaCard"));
    // The editor starts from the current rate and writes each accepted rate through updateBcv.
    auto* editor = new BcvEditor(m_app.data().bcv(), [this](double rate) { m_app.data().updateBcv(rate); }, card);
    if (m_narrow) {
        card->body()->addWidget(editor);
    } else {
        editor->setFixedWidth(440);
        auto* row = new QHBoxLayout;
        row->addWidget(editor);
        row->addStretch();
        card->body()->addLayout(row);
    }
    return card;
}

QWidget* Admin::impresoras()
{
    // The test page goes to the destination as shown on the card, with the business data of the
    // moment it is pressed.
    return new ImpresorasCard(
        m_app.data(), m_narrow,
        [this](Rol rol, const Destino& destino) {
            m_app.print().imprimirEn(rol, destino,
                                     documentoPrueba(m_app.data().perfil.value(), rol, Clock::now()));
        },
        this);
}

QWidget* Admin::respaldo()
{
    // A null result from makeRespaldoCard means there is no backup card. In that case a
    // placeholder card takes its place.
    if (QWidget* card = makeRespaldoCard(m_app, this))
        return card;
    // The backup card comes with its own piece of work; until then its place is marked.
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("respaldoPendienteCard"));
    auto* row = new QHBoxLayout;
    row->addWidget(label(QStringLiteral("💾 Exportar e importar"), "h2", card), 1);
    row->addWidget(new Badge(QStringLiteral("Próximamente"), colors::AMBER, card), 0, Qt::AlignTop);
    card->body()->addLayout(row);
    card->body()->addWidget(label(QStringLiteral("Aquí podrás guardar todos tus datos en un archivo, traerlos de "
                                                 "vuelta y restaurar las copias automáticas que KELU hace en este "
                                                 "equipo. Mientras tanto, esas copias se siguen guardando solas."),
                                  "sub", card));
    return card;
}

void Admin::refreshCierre()
{
    const AppData& d = m_app.data();
    // The figures always cover the business day of the moment this runs, bounded by the end-of-day
    // hour.
    m_figures = Cierre::compute(d.ventas.value(), d.compras.value(), d.devoluciones.value(),
                                hoyNegocio(d.finDia()), d.finDia());
    m_cierreCard->setCierre(m_figures, m_cierre, d.bcv());
}

void Admin::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A screen shown again after midnight or after the day's end picks up the new day before it is
    // seen.
    followDate();
}

void Admin::followDate()
{
    // The figures follow the day of the moment the screen is drawn; a new day has a closing of its
    // own, not yet closed.
    if (m_figures.dia == hoyNegocio(m_app.data().finDia()))
        return;
    // The old day's closing state is dropped before the figures are recomputed.
    m_cierre = CierreState();
    refreshCierre();
}

void Admin::cerrarDia()
{
    AppData& d = m_app.data();
    // The answer callback routes the save result into cierreGuardado.
    auto answer = mientrasExista(this, [this](bool ok) { cierreGuardado(ok); });
    // While a save is in flight, another press does nothing.
    if (m_cierre.guardado() == Guardado::Guardando)
        return;
    if (m_cierre.guardado() == Guardado::Rechazado) {
        // The refused closing is in memory already: it is only stored again, never made twice.
        m_cierre.reintentando();
        // Only the closings key is stored again, with the same answer callback.
        d.reintentar({d.cierres.key()}, std::move(answer));
        showGuardado();
        return;
    }
    const QDateTime now = Clock::now();
    // The day is marked closed with its time before the refresh, so the card shows it closed. The
    // saved closing is then built from those same figures, the rate and the business data.
    m_cierre.cerrar(now.time());
    refreshCierre();
    d.commitCierre(conCierre(d.cierres.value(), share(guardarCierre(m_figures, now, d.bcv(), d.perfil.value()))),
                   std::move(answer));
    // The past closings list is updated right away from memory, before the save answers.
    m_cierresCard->setCierres(d.cierres.value());
    // Only one dialog is open at a time, and a new one replaces any open one.
    if (m_dialog)
        m_dialog->close();
    // zHora was set just above by cerrar, so it is present here.
    m_dialog = new CierreDialog(m_figures, *m_cierre.zHora(), d.bcv(), true, &m_app);
    m_dialog->setGuardado(m_cierre.guardado());
    // The summary prints the day it shows, also once the next day has begun.
    connect(m_dialog, &CierreDialog::imprimir, this,
            [this, data = m_figures.data()] { m_app.print().imprimirCierre(data); });
    connect(m_dialog, &Overlay::closed, this, [this] { m_cierre.cerrarModal(); });
    // This marks the dialog as today's closing, so showGuardado passes save results on to it.
    m_dialogHoy = true;
}

void Admin::cierreGuardado(bool ok)
{
    // The save result is recorded, then the card and today's dialog are refreshed.
    m_cierre.guardadoEn(ok);
    showGuardado();
}

void Admin::showGuardado()
{
    refreshCierre();
    // A dialog showing a past closing never receives the save state of today's closing.
    if (m_dialog && m_dialogHoy)
        m_dialog->setGuardado(m_cierre.guardado());
}

void Admin::abrirCierre(int index)
{
    const auto& list = m_app.data().cierres.value();
    // An index outside the list is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return;
    const Ptr<CierreGuardado> g = list[static_cast<std::size_t>(index)];
    if (m_dialog)
        m_dialog->close();
    // The closing as it was saved: its figures, its time, the rate and the business data of that
    // moment; its day's wording once that day is over.
    const Cierre c = cierreDe(*g);
    // The fourth argument is true only when the saved closing is of the day now being shown.
    m_dialog = new CierreDialog(c, g->hora, g->bcv, c.dia == m_figures.dia, &m_app);
    connect(m_dialog, &CierreDialog::imprimir, this,
            [this, data = imprimibleDe(*g)] { m_app.print().imprimirCierre(data); });
    // This dialog shows a past closing, so save updates for today's closing skip it.
    m_dialogHoy = false;
}

QString Admin::exportarCierres()
{
    const auto& list = m_app.data().cierres.value();
    // With no closings, nothing is exported and an empty string is returned.
    if (list.empty())
        return {};
    return exportarExcel(this, &m_app, Libro{{cierresHoja(list)}}, cierresXlsxName());
}

void Admin::imprimirCierre()
{
    // This prints the live figures of the current day, not a saved closing.
    m_app.print().imprimirCierre(m_figures.data());
}

} // namespace kelu
