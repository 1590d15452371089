/*
 * Runs the new-order screen. The user picks where the order is from (a table, take-away or
 * delivery), adds dishes from per-category grids to a cart, and then either adds the cart to a
 * table's account or charges it at once. All order data lives in ComandaState, and after each
 * change rebuild() throws the widget tree away and builds it again from that state. A charge is
 * handed to the store together with its printing. The screen shows the order as waiting until
 * guardado() passes the store's answer to the state, and the next rebuild shows what the state
 * then holds.
 */
#include "comanda.h"

#include "cobrado.h"
#include "metodo_pago.h"
#include "model/bcv.h"
#include "model/catalogs.h"
#include "model/money.h"
#include "model/recipe.h"
#include "pick_grid.h"
#include "stepper.h"
#include "store/key_catalog.h"
#include "ui/frame/app_data.h"
#include "ui/frame/icons.h"
#include "ui/frame/overlay.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"
#include "ui/print/print_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelu {

namespace {
QPushButton* choice(const QString& text, bool chosen, QWidget* parent)
{
    // The chosen flag is carried as a dynamic property on an ordinary button.
    auto* b = button(text, "choice", parent);
    b->setProperty("chosen", chosen);
    return b;
}
} // namespace

Comanda::Comanda(AppData& data, PrintService& print, const Ptr<Mesa>& mesa, bool narrow, QWidget* toastHost,
                 QWidget* parent)
    : QWidget(parent), m_data(data), m_print(print), m_narrow(narrow), m_toastHost(toastHost),
      m_state(mesa ? std::optional<QString>(mesa->name) : std::nullopt)
{
    setObjectName(QStringLiteral("comandaScreen"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void Comanda::rebuildLater()
{
    // Queued, so the rebuild runs after the click handler returns. Rebuilding inside the handler
    // would delete the very button whose signal is still being delivered.
    QMetaObject::invokeMethod(this, &Comanda::rebuild, Qt::QueuedConnection);
}

void Comanda::datosCambiados(const QStringList& claves)
{
    // Only the lists this screen reads trigger a rebuild; changes to other keys are ignored.
    for (const auto key : {keys::platos, keys::ings, keys::mesas, keys::empaque, keys::bcv})
        if (claves.contains(key)) {
            rebuild();
            return;
        }
}

void Comanda::setNarrow(bool narrow)
{
    // If the width class is unchanged, nothing is rebuilt.
    if (narrow == m_narrow) return;
    m_narrow = narrow;
    rebuild();
}

void Comanda::rebuild()
{
    // Updates are off while the old view is torn down and the new one added, so the half-built
    // layout is never painted.
    setUpdatesEnabled(false);
    clearLayout(m_box);
    // m_grid pointed into the view clearLayout just removed, so it is reset before orderView sets
    // it again.
    m_grid = nullptr;
    QWidget* view = m_state.done ? doneView() : orderView();
    m_box->addWidget(view);
    view->show();
    setUpdatesEnabled(true);
}

QWidget* Comanda::orderView()
{
    auto* view = new QWidget(this);
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    box->addWidget(
        new H(QStringLiteral("🧾 Nueva comanda"),
              QStringLiteral("Elige la mesa y agrega platos a su cuenta, o cobra de una para llevar o "
                             "delivery. Al agregar, el inventario baja solo."),
              view));
    auto* columns = new QBoxLayout(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(14);

    auto* origin = new Card(view);
    origin->setObjectName(QStringLiteral("origenCard"));
    origin->body()->addWidget(label(QStringLiteral("¿De dónde es el pedido?"), "h2", origin));
    auto* originRow = new QGridLayout;
    originRow->setSpacing(8);
    QList<QPair<QString, QString>> origins;
    for (const auto& m : m_data.mesas.value())
        origins.append({QStringLiteral("🪑 ") + m->name, m->name});
    // Take-away and delivery follow the tables, with their values taken from ORIGENES(); a table's
    // value is its name.
    origins.append({QStringLiteral("🥡 Para llevar"), ORIGENES()[0]});
    origins.append({QStringLiteral("🛵 Delivery"), ORIGENES()[1]});
    for (int i = 0; i < origins.size(); ++i) {
        const QString value = origins[i].second;
        auto* b = choice(origins[i].first, m_state.origen == value, origin);
        b->setObjectName(QStringLiteral("origenButton"));
        b->setProperty("origen", value);
        connect(b, &QPushButton::clicked, this, [this, value] {
            // The origin cannot change while a charge waits for the store.
            if (m_state.enEspera()) return;
            m_state.origen = value;
            rebuildLater();
        });
        // Four choices per row: the sixth (i = 5) lands at row 1, column 1.
        originRow->addWidget(b, i / 4, i % 4);
    }
    origin->body()->addLayout(originRow);
    origin->setEnabled(!m_state.enEspera());
    left->addWidget(origin);

    auto* cats = new QHBoxLayout;
    cats->setSpacing(6);
    for (const auto& c : QStringList{QStringLiteral("Todos")} + CATS()) {
        auto* b = choice(c, m_state.cat == c, view);
        b->setObjectName(QStringLiteral("categoriaButton"));
        connect(b, &QPushButton::clicked, this, [this, c] {
            m_state.cat = c;
            rebuildLater();
        });
        cats->addWidget(b);
    }
    cats->addStretch();
    left->addLayout(cats);

    QList<PickGrid::Item> items;
    for (const auto& [cat, dishes] : m_state.grid(m_data.platos.value())) {
        // A section with an empty category name gets no title.
        if (!cat.isEmpty()) {
            auto* title = label(cat.toUpper(), "section", view);
            title->setObjectName(QStringLiteral("seccionLabel"));
            left->addWidget(title);
        }
        QList<PickGrid::Item> section;
        for (const auto& p : dishes)
            section.append({p, maxPreparable(*p, m_data.ings.value())});
        auto* grid = new PickGrid(section, view);
        connect(grid, &PickGrid::picked, this, [this](const Ptr<Plato>& p) {
            m_state.agregar(*p);
            rebuildLater();
        });
        grid->setEnabled(!m_state.enEspera());
        left->addWidget(grid);
        if (!m_grid) m_grid = grid; // the first one, for tests and the benchmark
    }
    left->addStretch();
    columns->addLayout(left, 3);
    auto* order = orderCard();
    // The order card is fixed at 360 px only in the wide layout; when narrow it takes the full
    // width below.
    if (!m_narrow) order->setFixedWidth(360);
    columns->addWidget(order, 0, Qt::AlignTop);
    box->addLayout(columns);
    return view;
}

QWidget* Comanda::orderCard()
{
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("comandaCard"));
    auto* b = card->body();
    b->setSpacing(10);
    const QString title =
        QStringLiteral("Comanda") + (m_state.origen ? QStringLiteral(" · ") + *m_state.origen : QString());
    auto* titleLabel = label(title, "h2", card);
    titleLabel->setObjectName(QStringLiteral("comandaTitleLabel"));
    b->addWidget(titleLabel);
    // With an empty cart the card stops here, with no totals or buttons.
    if (m_state.cart.isEmpty()) {
        auto* empty = label(QStringLiteral("Toca un plato para agregarlo 👆"), "sub", card);
        empty->setObjectName(QStringLiteral("vacioLabel"));
        b->addWidget(empty);
        return card;
    }
    for (int i = 0; i < m_state.cart.size(); ++i) {
        const auto& l = m_state.cart[i];
        auto* row = new QHBoxLayout;
        auto* name = label(l.emoji + QLatin1Char(' ') + l.name, "body", card);
        name->setObjectName(QStringLiteral("lineaLabel"));
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        col->addWidget(name);
        col->addWidget(label(QStringLiteral("$") + fmt(l.price) + QStringLiteral(" c/u"), "hint", card));
        row->addLayout(col, 1);
        QPushButton *minus = nullptr, *plus = nullptr;
        row->addWidget(stepper(QStringLiteral("linea"), QString::number(l.qty), card, &minus, &plus));
        // The captured index matches the cart because each click rebuilds the view before another
        // can be made.
        connect(minus, &QPushButton::clicked, this, [this, i] {
            m_state.menos(i);
            rebuildLater();
        });
        connect(plus, &QPushButton::clicked, this, [this, i] {
            m_state.mas(i);
            rebuildLater();
        });
        b->addLayout(row);
    }
    auto* rule = new QFrame(card);
    rule->setProperty("rule", true);
    b->addWidget(rule);

    // A table origin is recognised by finding it in the table list. Take-away and delivery give
    // null, and so does a table removed meanwhile, which then goes down the non-table path.
    const Mesa* mesa = m_state.mesa(m_data.mesas.value());
    const bool mesaOrder = mesa != nullptr;
    const EmpaqueCfg& cfg = m_data.empaque.value();
    const double cobrar = m_state.totalCobrar(cfg, mesaOrder);
    const auto pack = m_state.empaque(cfg, mesaOrder);
    // Profit is the amount charged minus the recipe cost and the packaging cost. A charge of 20
    // with a recipe cost of 8 and packaging at 1 gives 11.
    const double ganancia = cobrar - (m_state.costo(m_data.platos.value(), m_data.ings.value()) + pack.costo);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(
        label(mesaOrder ? QStringLiteral("Esta comanda") : QStringLiteral("Total"), "body", card), 1);
    auto* amount = label(QStringLiteral("$") + fmt(cobrar), "price", card);
    amount->setObjectName(QStringLiteral("totalLabel"));
    amount->setWordWrap(false);
    amountRow->addWidget(amount);
    b->addLayout(amountRow);
    auto* bs =
        label(QStringLiteral("Bs ") + fmt(cobrar * BCV()) + QStringLiteral(" · ganancia $") + fmt(ganancia),
              "hint", card);
    bs->setObjectName(QStringLiteral("bsLabel"));
    b->addWidget(bs);

    // Without an origin the card ends after the totals: no kitchen ticket, no add and no charge.
    if (!m_state.origen) {
        auto* hint = label(QStringLiteral("Elige arriba de dónde es el pedido 👆"), "sub", card);
        hint->setObjectName(QStringLiteral("elegirOrigenLabel"));
        b->addWidget(hint);
        return card;
    }
    auto* kitchen = button(QStringLiteral("🖨️ Imprimir comanda para cocina"), "secondary", card);
    kitchen->setObjectName(QStringLiteral("imprimirCocinaButton"));
    connect(kitchen, &QPushButton::clicked, this,
            [this] { m_print.imprimirComanda(m_state.comandaCocina(m_data.platos.value())); });
    b->addWidget(kitchen);

    // A table order is only added to the account; it is charged later at the table's check-out.
    if (mesaOrder) {
        if (!mesa->cuenta.isEmpty()) {
            auto* ya = new QHBoxLayout;
            ya->addWidget(label(QStringLiteral("Ya en la cuenta de ") + *m_state.origen, "body", card), 1);
            auto* prev = label(QStringLiteral("$") + fmt(cuentaTotal(*mesa)), "body", card);
            prev->setObjectName(QStringLiteral("cuentaPreviaLabel"));
            ya->addWidget(prev);
            b->addLayout(ya);
        }
        b->addWidget(
            label(QStringLiteral("Se suma a la cuenta de la mesa. El cobro (con IVA y servicio) se hace al "
                                 "cerrarla."),
                  "hint", card));
        auto* add = button(QStringLiteral("Agregar a la cuenta de ") + *m_state.origen, "primary", card);
        add->setObjectName(QStringLiteral("agregarCuentaButton"));
        add->setIcon(QIcon(iconPixmap(QStringLiteral("plus"), colors::INK, 16, 2, devicePixelRatioF())));
        // Enabled only when m_state.cabeEnCuenta allows it for the current table list.
        add->setEnabled(m_state.cabeEnCuenta(m_data.mesas.value()));
        connect(add, &QPushButton::clicked, this, &Comanda::agregarAMesa);
        b->addWidget(add);
        return card;
    }

    auto* box = new QFrame(card);
    box->setProperty("panel", true);
    auto* bx = new QVBoxLayout(box);
    bx->setContentsMargins(12, 10, 12, 10);
    auto* packRow = new QHBoxLayout;
    auto* packText = new QVBoxLayout;
    packText->setSpacing(0);
    packText->addWidget(label(QStringLiteral("📦 Empaque para llevar"), "body", box));
    // Three texts: no effect when packaging is neither charged nor costed, otherwise the unit
    // price charged or the internal cost.
    packText->addWidget(
        label(!pack.cobrar && !cfg.costo()
                  ? ComandaState::empaqueSinEfecto()
                  : (pack.cobrar ? QStringLiteral("Se cobra $") : QStringLiteral("Costo interno $")) +
                        fmt(pack.unit) + QStringLiteral(" c/u"),
              "hint", box));
    packRow->addLayout(packText, 1);
    QPushButton *minus = nullptr, *plus = nullptr;
    packRow->addWidget(stepper(QStringLiteral("empaque"), QString::number(m_state.emp), box, &minus, &plus));
    connect(minus, &QPushButton::clicked, this, [this] {
        m_state.menosEmpaque();
        rebuildLater();
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        m_state.masEmpaque();
        rebuildLater();
    });
    bx->addLayout(packRow);
    // The note appears only when there is packaging and it has an effect: green when it is added
    // to the total, amber when it only adds to cost.
    if (m_state.emp > 0 && (pack.cobrar || cfg.costo())) {
        auto* note =
            label(pack.cobrar ? QStringLiteral("+$") + fmt(pack.cobrado) + QStringLiteral(" al total")
                              : QStringLiteral("+$") + fmt(pack.costo) +
                                    QStringLiteral(" al costo · no se le cobra al cliente"),
                  "hint", box);
        note->setObjectName(QStringLiteral("empaqueNotaLabel"));
        setTone(note, pack.cobrar ? "green" : "amber");
        bx->addWidget(note);
    }
    b->addWidget(box);

    b->addWidget(label(QStringLiteral("Método de pago"), "label", card));
    auto* pay = new MetodoPago(card);
    pay->setMetodo(m_state.method);
    connect(pay, &MetodoPago::elegido, this, [this](const QString& key) {
        // The method cannot change while a charge waits.
        if (m_state.enEspera()) return;
        m_state.method = key;
        rebuildLater();
    });
    b->addWidget(pay);
    // A charge that does not add up to a finite amount is never offered, and the button says why.
    // A charge made waits here, as charged, until the store has it on disk.
    const bool finite = m_state.cobrable(m_data.platos.value(), m_data.ings.value(), cfg);
    const bool rechazado = m_state.guardado == Guardado::Rechazado;
    if (rechazado) {
        auto* warn = label(NO_GUARDADO_TEXT, "hint", card);
        warn->setObjectName(QStringLiteral("noGuardadoLabel"));
        setTone(warn, "coral");
        b->addWidget(warn);
    }
    // The label is chosen in order of priority: saving, then retry, then out of range, then the
    // amount to charge, and last a prompt to pick a method.
    auto* charge = button(m_state.guardado == Guardado::Guardando ? GUARDANDO_TEXT
                          : rechazado                             ? REINTENTAR_TEXT
                          : !finite                               ? QStringLiteral("Importe fuera de rango")
                          : m_state.method ? QStringLiteral("Cobrar $") + fmt(cobrar) + QStringLiteral(" →")
                                           : QStringLiteral("Elige el método de pago"),
                          "primary", card);
    charge->setObjectName(QStringLiteral("cobrarButton"));
    // A refused save stays clickable even though the order waits, so it can be stored again.
    // Otherwise the button needs no wait, a chosen method and finite figures.
    charge->setEnabled(rechazado || (!m_state.enEspera() && m_state.method.has_value() && finite));
    connect(charge, &QPushButton::clicked, this, &Comanda::cobrar);
    b->addWidget(charge);
    if (m_state.enEspera()) {
        // Nothing of a charged order changes while it waits; only the kitchen ticket stays.
        for (auto* w : card->findChildren<QPushButton*>())
            if (w != charge && w != kitchen) w->setEnabled(false);
    }
    return card;
}

void Comanda::agregarAMesa()
{
    auto r = m_state.agregarAMesa(m_data.platos.value(), m_data.ings.value(), m_data.mesas.value());
    // Nothing happens when the state refuses the add.
    if (!r) return;
    // The stock used and the tables changed are committed together, before the kitchen ticket and
    // the notice.
    m_data.commitMesa(std::move(r->ings), std::move(r->mesas));
    m_print.alAgregar(r->cocina);
    showToast(r->aviso);
    rebuildLater();
}

void Comanda::cobrar()
{
    auto answer = mientrasExista(this, [this](bool ok) { guardado(ok); });
    // Its tickets and receipt print once the sale is on disk, whatever became of this screen.
    auto trasCobro = [this](std::function<void(bool)> then) {
        // trasCobro reads m_state.pendiente when it is called, so in each branch it is built only
        // after the state call has run.
        return m_print.trasCobro(m_state.pendiente->cocina, m_state.pendiente->recibo, std::move(then));
    };
    if (m_state.reintentar()) {
        // The refused sale is in memory already: only stored again, never charged twice.
        m_data.reintentar({m_data.ings.key(), m_data.ventas.key()}, trasCobro(std::move(answer)));
        rebuildLater();
        return;
    }
    auto r = m_state.cobrar(m_data.platos.value(), m_data.ings.value(), m_data.mesas.value(),
                            m_data.empaque.value(), BCV());
    // The state refuses when the cart cannot be charged, and then nothing is stored.
    if (!r) return;
    // The sale and the stock it used are stored together; the done view waits for the disk.
    m_data.commitNuevaVenta(std::move(r->venta), std::move(r->ings), trasCobro(std::move(answer)));
    rebuildLater();
}

void Comanda::guardado(bool ok)
{
    // The one place the done view is shown from: the charge is on disk.
    m_state.confirmar(ok);
    // confirmar(ok) settles the waiting charge, and the rebuild shows whatever it left: the done
    // view, or the order with the retry button.
    rebuildLater();
}

QWidget* Comanda::doneView()
{
    // rebuild() calls this only when done is set.
    const ComandaDone& d = *m_state.done;
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("doneView"));
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 20, 0, 0);
    auto* card = new Card(view);
    card->setMaximumWidth(520);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    auto* b = card->body();
    b->setSpacing(8);
    b->setContentsMargins(28, 26, 28, 26);
    addCobrado(b, card, QStringLiteral("¡Comanda cobrada!"), d.total, d.method,
               QStringLiteral(" • ") + d.origen, QStringLiteral("doneBsLabel"));
    auto* gain = label(QStringLiteral("Ganancia: $") + fmt(d.ganancia), "body", card);
    gain->setObjectName(QStringLiteral("gananciaLabel"));
    gain->setAlignment(Qt::AlignCenter);
    setTone(gain, "green");
    b->addWidget(gain);

    auto* box = new QFrame(card);
    box->setProperty("panel", true);
    auto* bx = new QVBoxLayout(box);
    bx->setContentsMargins(14, 12, 14, 12);
    bx->addWidget(label(QStringLiteral("🥘 Ingredientes descontados solos"), "label", box));
    // At most six deducted ingredients are listed.
    for (int i = 0; i < std::min<qsizetype>(6, d.deducciones.size()); ++i) {
        const auto& x = d.deducciones[i];
        auto* row = new QHBoxLayout;
        auto* name = label(x.emoji + QLatin1Char(' ') + x.name, "body", box);
        name->setObjectName(QStringLiteral("descontadoLabel"));
        row->addWidget(name, 1);
        auto* qty = label(QStringLiteral("− ") + fmt(x.qty) + QLatin1Char(' ') + x.unit, "body", box);
        qty->setWordWrap(false);
        setTone(qty, "coral");
        row->addWidget(qty);
        bx->addLayout(row);
    }
    b->addWidget(box);
    auto* buttons = new QHBoxLayout;
    auto* print = imprimirReciboButton(card);
    connect(print, &QPushButton::clicked, this, [this] {
        // If done was cleared before a late click arrives, the click prints nothing.
        if (m_state.done) m_print.imprimirRecibo(m_state.done->recibo);
    });
    auto* nueva = button(QStringLiteral("Nueva comanda"), "primary", card);
    nueva->setObjectName(QStringLiteral("nuevaComandaButton"));
    connect(nueva, &QPushButton::clicked, this, [this] {
        // nuevaComanda resets the state, so the rebuild goes back to the order view.
        m_state.nuevaComanda();
        rebuildLater();
    });
    buttons->addWidget(print, 1);
    buttons->addWidget(nueva, 1);
    b->addLayout(buttons);
    return view;
}

void Comanda::showToast(const AvisoMesa& aviso)
{
    // A new notice replaces the one shown; it goes when its time is up or when this screen goes.
    auto* pill = new Notice(m_toastHost, 2800);
    pill->setObjectName(QStringLiteral("avisoMesa"));
    pill->setProperty("panel", true);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(14, 10, 18, 10);
    auto* check = label(QStringLiteral("✓"), "checkdisc", pill);
    check->setAlignment(Qt::AlignCenter);
    check->setFixedSize(24, 24);
    row->addWidget(check);
    auto* text =
        label(QStringLiteral("Agregado a ") + aviso.mesa + QStringLiteral(" · cuenta"), "body", pill);
    text->setObjectName(QStringLiteral("avisoLabel"));
    text->setWordWrap(false);
    row->addWidget(text);
    auto* amount = label(QStringLiteral("$") + fmt(aviso.cuenta), "body", pill);
    amount->setObjectName(QStringLiteral("avisoMontoLabel"));
    amount->setWordWrap(false);
    amount->setStyleSheet(QStringLiteral("font-weight: 800;"));
    setTone(amount, "coral");
    row->addWidget(amount);
    pill->place();
}

} // namespace kelu
