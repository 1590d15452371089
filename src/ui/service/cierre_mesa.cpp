/*
 * Shows a table's bill in an overlay and drives it to a charge: staff can return units, switch IVA
 * and service on or off, add packaging, a tip, a split and the payment method. The dialog works on
 * a snapshot: tomarDatos copies the table, tax, packaging and exchange rate, and cambio compares
 * that copy with AppData, so writes from another device only raise a notice until "Actualizar"
 * retakes it. build picks one of three views from vistaActual, and refresh fills the account
 * view's figures from m_state.montos. A return or a charge is committed through AppData with
 * m_guardado set to Guardando. guardadoEn then reopens the bill, marks the change refused so the
 * next click retries it, or shows the done view.
 */
#include "cierre_mesa.h"

#include "cobrado.h"
#include "comanda_state.h"
#include "cuenta_rows.h"
#include "metodo_pago.h"
#include "model/bcv.h"
#include "model/catalogs.h"
#include "model/money.h"
#include "stepper.h"
#include "store/key_catalog.h"
#include "ui/frame/app_data.h"
#include "ui/frame/icons.h"
#include "ui/frame/number_field.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"
#include "ui/print/print_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelu {

namespace {
// Tip presets in percent; 0 becomes the "Sin propina" button. Each button keeps its value in the
// "pct" property, which refresh reads back to mark the active one.
constexpr int PRESETS[] = {0, 10, 15, 20};

// Dollar text: "$" followed by fmt's rendering of v.
QString usd(double v)
{
    return QStringLiteral("$") + fmt(v);
}

// A label on the left and a value on the right; the value never wraps.
QWidget* amountRow(const QString& text, QLabel** value, const QString& name, QWidget* parent,
                   const char* role = "body")
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    // The text takes all the stretch, pushing the value to the right edge; the value label goes
    // back through the out-parameter so refresh can update it.
    row->addWidget(label(text, role, w), 1);
    *value = label(QString(), role, w);
    (*value)->setObjectName(name);
    (*value)->setWordWrap(false);
    row->addWidget(*value);
    return w;
}

// The layout is a QVBoxLayout made here, which is why callers can static_cast totals->layout()
// back to one.
QFrame* panel(QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setProperty("panel", true);
    auto* b = new QVBoxLayout(box);
    b->setContentsMargins(14, 12, 14, 12);
    b->setSpacing(8);
    return box;
}

void setChosen(QPushButton* b, bool chosen)
{
    // Equal values return early, so the repolish that restyles the button runs only when "chosen"
    // really flips; refresh calls this for every preset on each change.
    if (b->property("chosen").toBool() == chosen) return;
    b->setProperty("chosen", chosen);
    repolish(b);
}
} // namespace

// The snapshot must be taken before build, since every view reads the table and tax from it;
// m_state starts from the tax configuration as it stands at opening.
CierreMesa::CierreMesa(AppData& data, PrintService& print, std::int64_t mesaId, bool narrow, QWidget* over)
    : Overlay(over), m_data(data), m_print(print), m_state(mesaId, data.taxcfg.value()), m_narrow(narrow)
{
    setObjectName(QStringLiteral("cierreMesa"));
    auto* outer = new QVBoxLayout(this);
    m_outer = outer;
    outer->setContentsMargins(narrow ? 12 : 20, narrow ? 16 : 28, narrow ? 12 : 20, narrow ? 16 : 28);
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("cierreCard"));
    card->setMaximumWidth(540);
    // The card is never wider than 540 and, on a smaller window, as wide as the window minus both
    // side margins: a 400-wide window in narrow mode gives min(540, 400 − 24) = 376.
    card->setMinimumWidth(std::min(540, over->width() - (narrow ? 24 : 40)));
    card->body()->setContentsMargins(0, 0, 0, 0);
    card->body()->setSpacing(0);
    m_card = card;
    setCard(card);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    tomarDatos();
    connect(&m_data, &AppData::cambiosDeOtroEquipo, this, &CierreMesa::datosCambiados);
    connect(&m_data, &AppData::mesaCambiada, this, [this](std::int64_t id) {
        // Changes to other tables are ignored here. While a charge is being stored, a change to
        // this table is only remembered; guardadoEn reads and clears that flag when the store
        // answers.
        if (id != m_state.mesaId) return;
        // The refusal that follows is this answer, not a failure to store.
        if (m_guardado == Guardado::Guardando && m_esCobro)
            m_mesaCambiada = true;
        else
            avisar();
    });
    build();
    show();
    raise();
}

const Mesa* CierreMesa::mesa() const
{
    return m_mostrada.get();
}

Ptr<Mesa> CierreMesa::mesaAhora() const
{
    // Linear search of the current tables by id; nullptr when the table is no longer there.
    for (const auto& m : m_data.mesas.value())
        if (m->id == m_state.mesaId) return m;
    return nullptr;
}

void CierreMesa::tomarDatos()
{
    // Copies what the bill is computed from, so the figures stay put while other devices write;
    // cambio compares against these copies and actualizar retakes them.
    m_mostrada = mesaAhora();
    m_tax = m_data.taxcfg.value();
    m_empaque = m_data.empaque.value();
    m_bcv = BCV();
}

CierreMesa::Cambio CierreMesa::cambio() const
{
    const Ptr<Mesa> ahora = mesaAhora();
    // The same shared object means unchanged; otherwise a table that appeared, vanished or has
    // different fields counts as a change of the account. A new object with equal fields is not a
    // change.
    if (ahora != m_mostrada && (!ahora || !m_mostrada || ahora->fields() != m_mostrada->fields()))
        return Cambio::Mesa;
    // Tax, packaging and exchange rate are checked only after the table, so Mesa wins when both
    // changed.
    if (m_tax.fields() != m_data.taxcfg.value().fields() ||
        m_empaque.fields() != m_data.empaque.value().fields() || m_bcv != BCV())
        return Cambio::Datos;
    return Cambio::Ninguno;
}

void CierreMesa::datosCambiados(const QStringList& claves)
{
    // Only these four keys affect the bill; the loop returns on the first match so avisar runs
    // once per batch of keys.
    for (const auto key : {keys::mesas, keys::taxcfg, keys::empaque, keys::bcv})
        if (claves.contains(key)) {
            avisar();
            return;
        }
}

void CierreMesa::avisar()
{
    // A change of this dialog's own that waits shows the account it was made on; a charged bill is done.
    if (!m_cambio || m_guardado || m_hechoVisible) return;
    // Comparing with the snapshot means a change later undone leaves no difference: a notice shown
    // with its button is then hidden, while one shown without it (after actualizar or a stopped
    // charge) stays.
    const Cambio c = cambio();
    if (c != Cambio::Ninguno)
        mostrarCambio(c, true);
    else if (!m_actualizar->isHidden())
        m_cambio->hide(); // back as shown
}

void CierreMesa::mostrarCambio(Cambio c, bool conBoton)
{
    // The done view has no header, and build nulls m_cambio, so this is a no-op there.
    if (!m_cambio) return;
    m_cambioText->setText(c == Cambio::Mesa ? QStringLiteral("Esta mesa cambió en otro equipo; revisa la cuenta")
                                            : QStringLiteral("Los datos cambiaron en otro equipo"));
    // Without the button the line is only information, used after the dialog has already reloaded
    // the view itself.
    m_actualizar->setVisible(conBoton);
    m_cambio->show();
}

void CierreMesa::actualizar()
{
    // No-op while a store is pending or the done view is up; build then drops any notice, since
    // the new header starts it hidden.
    if (m_guardado || m_hechoVisible) return;
    // Only the account and the figures: the switches, tip, split and method chosen here stay.
    tomarDatos();
    build();
    // An account emptied elsewhere was not returned here: the line says where it went.
    if (m_vista == Vista::Vacia)
        mostrarCambio(Cambio::Mesa, false);
}

CierreMesa::Vista CierreMesa::vistaActual() const
{
    // Once the charge is on disk the done view wins; before that, a table that vanished or an
    // empty account gives Vacia.
    if (m_hechoVisible) return Vista::Hecha;
    const Mesa* m = mesa();
    return m && !m->cuenta.isEmpty() ? Vista::Cuenta : Vista::Vacia;
}

void CierreMesa::build()
{
    auto* body = static_cast<Card*>(m_card)->body();
    // The old view is hidden and deleted where it stands: taking it out of the window first would
    // style every widget inside it again, which a long account feels.
    while (auto* item = body->takeAt(0)) {
        if (auto* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The old widgets are only deleted later, so every pointer into them is cleared: refresh,
    // avisar and mostrarCambio check these and must not touch a discarded view. The views below
    // set the ones they build again.
    m_rows = nullptr;
    m_presets.clear();
    m_metodos = nullptr;
    m_cambio = nullptr;
    m_cambioText = nullptr;
    m_actualizar = nullptr;
    // Set before building because refresh, called in the Cuenta case, returns early unless m_vista
    // is Cuenta.
    m_vista = vistaActual();
    switch (m_vista) {
    case Vista::Cuenta:
        body->addWidget(header(m_card));
        body->addWidget(cuentaMiddle(m_card), 1);
        body->addWidget(cuentaBar(m_card));
        refresh();
        break;
    case Vista::Vacia:
        body->addWidget(header(m_card));
        body->addWidget(vaciaView(m_card), 1);
        break;
    case Vista::Hecha:
        body->addWidget(hechoView(m_card), 1);
        break;
    }
    // Widgets added to a card that is already visible stay hidden until shown, so each new one is
    // shown explicitly.
    for (int i = 0; i < body->count(); ++i)
        if (auto* w = body->itemAt(i)->widget()) w->show();
    // The account takes the window's height and scrolls; the short views sit in the middle.
    m_outer->setAlignment(m_card, m_vista == Vista::Cuenta ? Qt::AlignHCenter : Qt::AlignCenter);
    orderTabs(this);
}

QWidget* CierreMesa::header(QWidget* parent)
{
    // m can be null here in the Vacia view, when the table was removed; the title then carries no
    // name.
    const Mesa* m = mesa();
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("cierreHeader"));
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(22, 16, 14, 0);
    box->setSpacing(2);
    auto* row = new QHBoxLayout;
    auto* title = label(QStringLiteral("Cuenta · ") + (m ? m->name : QString()), "h2", w);
    title->setObjectName(QStringLiteral("cierreTitleLabel"));
    row->addWidget(title, 1);
    auto* x = button(QStringLiteral("✕"), "ghost", w);
    x->setObjectName(QStringLiteral("cerrarButton"));
    connect(x, &QPushButton::clicked, this, &CierreMesa::close);
    row->addWidget(x, 0, Qt::AlignTop);
    box->addLayout(row);
    box->addWidget(label(
        QStringLiteral("El cliente pidió la cuenta. Revisa, edita si hay devolución y cobra."), "sub", w));
    // The change notice, built hidden; avisar and mostrarCambio show it and decide whether
    // "Actualizar" appears.
    auto* cambio = new QFrame(w);
    cambio->setObjectName(QStringLiteral("cambioAviso"));
    cambio->setProperty("aviso", QStringLiteral("linea"));
    auto* cambioRow = new QHBoxLayout(cambio);
    cambioRow->setContentsMargins(12, 8, 8, 8);
    cambioRow->setSpacing(10);
    m_cambioText = label(QString(), "strong", cambio);
    m_cambioText->setObjectName(QStringLiteral("cambioLabel"));
    cambioRow->addWidget(m_cambioText, 1);
    m_actualizar = button(QStringLiteral("Actualizar"), "secondary", cambio);
    m_actualizar->setObjectName(QStringLiteral("actualizarButton"));
    connect(m_actualizar, &QPushButton::clicked, this, &CierreMesa::actualizar);
    cambioRow->addWidget(m_actualizar, 0, Qt::AlignVCenter);
    cambio->hide();
    m_cambio = cambio;
    box->addSpacing(6);
    box->addWidget(cambio);
    auto* rule = new QFrame(w);
    rule->setProperty("rule", true);
    box->addSpacing(10);
    box->addWidget(rule);
    return w;
}

QWidget* CierreMesa::cuentaMiddle(QWidget* parent)
{
    // Only built for Vista::Cuenta, which vistaActual picks only for an existing table with a
    // non-empty account, so the dereference holds.
    const Mesa& m = *mesa();
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("cierreScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("cierreContent"));
    auto* b = new QVBoxLayout(content);
    b->setContentsMargins(22, 6, 22, 18);
    b->setSpacing(12);

    // The account, with returns in edit mode.
    auto* top = new QHBoxLayout;
    top->addWidget(label(QStringLiteral("Consumo de la mesa"), "h2", content), 1);
    m_editar = button(QString(), "choice", content);
    m_editar->setObjectName(QStringLiteral("editarButton"));
    // Flips return mode; refresh then updates the button's text and chosen look, the hint and the
    // rows.
    connect(m_editar, &QPushButton::clicked, this, [this] {
        m_state.editMode = !m_state.editMode;
        refresh();
    });
    top->addWidget(m_editar);
    b->addLayout(top);
    m_editHint =
        label(QStringLiteral("Toca <b style=\"color:%1\">−</b> para devolver una unidad. Lo devuelto "
                             "<b>no vuelve al inventario</b> (ya se preparó o sirvió) y queda "
                             "registrado como pérdida para el balance.")
                  .arg(colors::CORAL.name()),
              "hint", content);
    m_editHint->setObjectName(QStringLiteral("devolverHintLabel"));
    m_editHint->setTextFormat(Qt::RichText);
    m_editHint->setProperty("panel", true);
    m_editHint->setContentsMargins(10, 8, 10, 8);
    b->addWidget(m_editHint);
    // The rows start from the shown account; each "−" tap reaches devolver with the dish id.
    m_rows = new CuentaRows(content);
    m_rows->setLineas(m.cuenta);
    connect(m_rows, &CuentaRows::devolver, this, &CierreMesa::devolver);
    b->addWidget(m_rows);

    // Totals, with the two switches of this bill.
    auto* totals = panel(content);
    auto* tb = static_cast<QVBoxLayout*>(totals->layout());
    tb->addWidget(
        amountRow(QStringLiteral("Subtotal"), &m_subtotal, QStringLiteral("subtotalLabel"), totals));
    const TaxCfg& tax = m_tax;
    // Each row's click flips the bool in m_state it points at, and refresh then sets the toggle
    // from m_state, so the state stays the only source: IVA on, click, m_state.iva false, the
    // value shows "—".
    auto switchRow = [&](Toggle** toggle, QLabel** text, QLabel** value, const QString& name, bool* flag) {
        auto* w = new QWidget(totals);
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        *toggle = new Toggle(w);
        (*toggle)->setObjectName(name + QStringLiteral("Toggle"));
        row->addWidget(*toggle);
        *text = label(QString(), "body", w);
        row->addWidget(*text, 1);
        *value = label(QString(), "body", w);
        (*value)->setObjectName(name + QStringLiteral("Label"));
        (*value)->setWordWrap(false);
        row->addWidget(*value);
        connect(*toggle, &Toggle::clicked, this, [this, flag] {
            *flag = !*flag;
            refresh();
        });
        tb->addWidget(w);
    };
    switchRow(&m_ivaToggle, &m_ivaText, &m_ivaValue, QStringLiteral("iva"), &m_state.iva);
    switchRow(&m_servToggle, &m_servText, &m_servValue, QStringLiteral("servicio"), &m_state.serv);
    // Percentages come from the snapshot tax config at build time; actualizar rebuilds the view
    // and so renews them.
    m_ivaText->setText(QStringLiteral("IVA (") + fmt(tax.ivaPct.value()) + QStringLiteral("%)"));
    m_servText->setText(QStringLiteral("Servicio (") + fmt(tax.servPct.value()) + QStringLiteral("%)"));
    // refresh hides the tip and packaging rows while their amounts are zero.
    m_propinaRow =
        amountRow(QStringLiteral("💚 Propina"), &m_propinaValue, QStringLiteral("propinaLabel"), totals);
    tb->addWidget(m_propinaRow);
    m_empaqueRow = amountRow(QStringLiteral("📦 Empaque para llevar"), &m_empaqueValue,
                             QStringLiteral("empaqueLabel"), totals);
    tb->addWidget(m_empaqueRow);
    b->addWidget(totals);

    // Packaging.
    auto* pack = panel(content);
    auto* pb = static_cast<QVBoxLayout*>(pack->layout());
    auto* packRow = new QHBoxLayout;
    auto* packText = new QVBoxLayout;
    packText->setSpacing(0);
    packText->addWidget(label(QStringLiteral("📦 Empaque para llevar"), "body", pack));
    m_empSub = label(QString(), "hint", pack);
    packText->addWidget(m_empSub);
    packRow->addLayout(packText, 1);
    QPushButton *minus = nullptr, *plus = nullptr;
    // stepper fills minus and plus with its buttons and m_empCount with the count label; the same
    // two pointers are reused for the split stepper further down.
    packRow->addWidget(stepper(QStringLiteral("empaque"), {}, pack, &minus, &plus, &m_empCount));
    connect(minus, &QPushButton::clicked, this, [this] {
        m_state.menosEmpaque();
        refresh();
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        m_state.masEmpaque();
        refresh();
    });
    pb->addLayout(packRow);
    m_empNote = label(QString(), "hint", pack);
    m_empNote->setObjectName(QStringLiteral("empaqueNotaLabel"));
    pb->addWidget(m_empNote);
    pb->addWidget(
        label(QStringLiteral("El precio y el modo se configuran en 🔒 Administrador."), "hint", pack));
    b->addWidget(pack);

    // Tip and split.
    auto* tip = panel(content);
    auto* tipBox = static_cast<QVBoxLayout*>(tip->layout());
    tipBox->addWidget(label(QStringLiteral("💚 Propina (opcional)"), "body", tip));
    auto* presets = new QGridLayout;
    presets->setSpacing(6);
    for (const int pct : PRESETS) {
        auto* pbtn =
            button(pct == 0 ? QStringLiteral("Sin propina") : QString::number(pct) + QLatin1Char('%'),
                   "choice", tip);
        pbtn->setObjectName(QStringLiteral("propinaButton"));
        pbtn->setProperty("pct", pct);
        // The preset needs the shown account, since propinaPreset takes the table; with no table
        // the click only refreshes.
        connect(pbtn, &QPushButton::clicked, this, [this, pct] {
            if (const Mesa* now = mesa()) m_state.propinaPreset(pct, *now);
            refresh();
        });
        m_presets.append(pbtn);
    }
    m_propinaEdit = new QLineEdit(tip);
    m_propinaEdit->setObjectName(QStringLiteral("propinaEdit"));
    m_propinaEdit->setPlaceholderText(QStringLiteral("$ otro"));
    numberField(m_propinaEdit);
    // textEdited fires on user edits only, so the setText in refresh does not feed back into
    // m_state.
    connect(m_propinaEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setPropinaTexto(text);
        refresh();
    });
    // Narrow puts two presets per row at (i/2, i%2): 0% at (0,0), 10% at (0,1), 15% at (1,0), 20%
    // at (1,1), and the free amount across row 2. Wide puts all in row 0 with the field in column
    // 4.
    if (m_narrow) {
        for (int i = 0; i < m_presets.size(); ++i)
            presets->addWidget(m_presets[i], i / 2, i % 2);
        presets->addWidget(m_propinaEdit, 2, 0, 1, 2);
    } else {
        for (int i = 0; i < m_presets.size(); ++i)
            presets->addWidget(m_presets[i], 0, i);
        presets->addWidget(m_propinaEdit, 0, static_cast<int>(m_presets.size()));
        m_propinaEdit->setFixedWidth(90);
    }
    tipBox->addLayout(presets);
    tipBox->addWidget(new LecturaAviso({m_propinaEdit}, tip));
    auto* rule = new QFrame(tip);
    rule->setProperty("rule", true);
    tipBox->addWidget(rule);
    auto* splitRow = new QHBoxLayout;
    auto* splitText = new QVBoxLayout;
    splitText->setSpacing(0);
    splitText->addWidget(label(QStringLiteral("👥 Dividir la cuenta"), "body", tip));
    m_personasSub = label(QString(), "hint", tip);
    m_personasSub->setObjectName(QStringLiteral("personasSubLabel"));
    splitText->addWidget(m_personasSub);
    splitRow->addLayout(splitText, 1);
    splitRow->addWidget(stepper(QStringLiteral("personas"), {}, tip, &minus, &plus, &m_personasCount));
    connect(minus, &QPushButton::clicked, this, [this] {
        m_state.menosPersona();
        refresh();
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        m_state.masPersona();
        refresh();
    });
    tipBox->addLayout(splitRow);
    b->addWidget(tip);

    // Payment.
    b->addWidget(label(QStringLiteral("Método de pago"), "label", content));
    m_metodos = new MetodoPago(content);
    // The chosen key goes into m_state.method; until one is set refresh keeps the charge button
    // disabled.
    connect(m_metodos, &MetodoPago::elegido, this, [this](const QString& key) {
        m_state.method = key;
        refresh();
    });
    b->addWidget(m_metodos);
    b->addStretch();
    // Kept so refreshGuardado can disable the whole account while a change is being stored.
    m_content = content;
    scroll->setWidget(content);
    return scroll;
}

QWidget* CierreMesa::cuentaBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("cierreBar"));
    auto* outer = new QVBoxLayout(bar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* rule = new QFrame(bar);
    rule->setProperty("rule", true);
    outer->addWidget(rule);
    // Narrow mode stacks the figures above the buttons; wide mode puts them side by side, buttons
    // aligned to the bottom.
    auto* box = new QBoxLayout(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    outer->addLayout(box);
    box->setContentsMargins(22, 14, 22, 18);
    box->setSpacing(m_narrow ? 10 : 16);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(0);
    figures->addWidget(label(QStringLiteral("Total a pagar"), "label", bar));
    m_total = label(QString(), "price", bar);
    m_total->setObjectName(QStringLiteral("totalLabel"));
    m_total->setWordWrap(false);
    figures->addWidget(m_total);
    m_bs = label(QString(), "hint", bar);
    m_bs->setObjectName(QStringLiteral("bsLabel"));
    figures->addWidget(m_bs);
    m_porPersona = label(QString(), "hint", bar);
    m_porPersona->setObjectName(QStringLiteral("porPersonaLabel"));
    setTone(m_porPersona, "coral");
    figures->addWidget(m_porPersona);
    box->addLayout(figures, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* cuenta = button(QStringLiteral("Cuenta"), "secondary", bar);
    cuenta->setObjectName(QStringLiteral("cuentaButton"));
    cuenta->setToolTip(QStringLiteral("Imprimir la cuenta (sin cobrar)"));
    cuenta->setIcon(
        QIcon(iconPixmap(QStringLiteral("printer"), Theme::current().text2, 16, 2, devicePixelRatioF())));
    connect(cuenta, &QPushButton::clicked, this, &CierreMesa::imprimirCuenta);
    buttons->addWidget(cuenta);
    // The warning sits under the figures, not among the buttons; refreshGuardado shows it only
    // after a refusal.
    m_noGuardado = label(NO_GUARDADO_TEXT, "hint", bar);
    m_noGuardado->setObjectName(QStringLiteral("noGuardadoLabel"));
    setTone(m_noGuardado, "coral");
    figures->addWidget(m_noGuardado);
    m_cobrar = button(QString(), "primary", bar);
    m_cobrar->setObjectName(QStringLiteral("cobrarButton"));
    m_cobrar->setMinimumWidth(190);
    connect(m_cobrar, &QPushButton::clicked, this, &CierreMesa::cobrar);
    buttons->addWidget(m_cobrar, m_narrow ? 1 : 0);
    box->addLayout(buttons);
    if (!m_narrow) box->setAlignment(buttons, Qt::AlignBottom);
    return bar;
}

void CierreMesa::refresh()
{
    // Only the account view has these widgets, and m_rows is null after build discarded a view.
    if (m_vista != Vista::Cuenta || !m_rows) return;
    const Mesa* m = mesa();
    if (!m) return;
    const TaxCfg& tax = m_tax;
    const EmpaqueCfg& cfg = m_empaque;
    // Every figure below comes from this one call over the snapshot table, tax and packaging.
    const CierreMontos x = m_state.montos(*m, tax, cfg);

    m_editar->setText(m_state.editMode ? QStringLiteral("✓ Listo") : QStringLiteral("Editar / Devolver"));
    setChosen(m_editar, m_state.editMode);
    m_editHint->setVisible(m_state.editMode);
    m_rows->setLineas(m->cuenta);
    m_rows->setEditMode(m_state.editMode);

    m_subtotal->setText(usd(x.subtotal));
    m_ivaToggle->setChecked(m_state.iva);
    m_servToggle->setChecked(m_state.serv);
    m_ivaValue->setText(m_state.iva ? usd(x.ivaM) : QStringLiteral("—"));
    m_servValue->setText(m_state.serv ? usd(x.servM) : QStringLiteral("—"));
    m_propinaRow->setVisible(x.propN > 0);
    m_propinaValue->setText(usd(x.propN));
    m_empaqueRow->setVisible(x.empCobrado > 0);
    m_empaqueValue->setText(usd(x.empCobrado));

    // Packaging that is neither charged nor costed has no effect: the subtitle then uses the
    // shared text and the note stays hidden. Otherwise the unit price reads as charged to the
    // customer or as internal cost.
    const bool sinEfecto = !x.empCobrar && !cfg.costo();
    m_empSub->setText(sinEfecto ? ComandaState::empaqueSinEfecto()
                                : (x.empCobrar ? QStringLiteral("Se le cobra al cliente $")
                                               : QStringLiteral("Costo interno $")) +
                                      fmt(x.empUnit) + QStringLiteral(" c/u"));
    m_empCount->setText(QString::number(m_state.emp));
    m_empNote->setVisible(m_state.emp > 0 && !sinEfecto);
    m_empNote->setText(x.empCobrar ? QStringLiteral("+$") + fmt(x.empCobrado) + QStringLiteral(" al total")
                                   : QStringLiteral("Suma $") + fmt(x.empCosto) +
                                         QStringLiteral(" al costo · no se le cobra al cliente"));
    // Green when the packaging adds to the total, amber when it only adds to cost.
    setTone(m_empNote, x.empCobrar ? "green" : "amber");

    for (auto* p : m_presets)
        setChosen(p, m_state.presetActivo(p->property("pct").toInt(), *m));
    // Writes the tip text back only when it differs, keeping the cursor but clamped to the new
    // length: cursor 5 with new text "12" moves to 2.
    if (m_propinaEdit->text() != m_state.propina) {
        const int cursor = m_propinaEdit->cursorPosition();
        m_propinaEdit->setText(m_state.propina);
        m_propinaEdit->setCursorPosition(std::min<int>(cursor, static_cast<int>(m_state.propina.size())));
    }
    m_personasCount->setText(QString::number(m_state.personas));
    if (m_state.personas > 1) {
        m_personasSub->setText(usd(x.porPersona) + QStringLiteral(" por persona"));
        setTone(m_personasSub, "coral");
    } else {
        m_personasSub->setText(QStringLiteral("Entre cuántos comensales"));
        setTone(m_personasSub, "");
    }

    m_metodos->setMetodo(m_state.method);

    m_total->setText(usd(x.total));
    // Bolívares use the snapshot rate: a total of 12.5 at a rate of 40 gives 500 before fmt
    // formats it.
    m_bs->setText(QStringLiteral("Bs ") + fmt(x.total * m_bcv));
    m_porPersona->setVisible(m_state.personas > 1);
    m_porPersona->setText(usd(x.porPersona) + QStringLiteral(" c/u · ") + QString::number(m_state.personas) +
                          QStringLiteral(" personas"));
    // When cobrable fails, the button says the amount is out of range instead of offering the
    // charge.
    const bool finite = m_state.cobrable(*m, m_data.platos.value(), m_data.ings.value(), tax, cfg);
    m_cobrar->setText(!finite          ? QStringLiteral("Importe fuera de rango")
                      : m_state.method ? QStringLiteral("Cobrar ") + usd(x.total)
                                       : QStringLiteral("Elige el método de pago"));
    // Enabled only with a method, a cobrable amount and m_state not done; refreshGuardado, called
    // last, overrides text and enabled while a store is pending.
    m_cobrar->setEnabled(m_state.method.has_value() && finite && !m_state.hecho());
    refreshGuardado();
}

void CierreMesa::refreshGuardado()
{
    if (m_vista != Vista::Cuenta || !m_cobrar) return;
    const bool rechazado = m_guardado == Guardado::Rechazado;
    // An empty m_guardado means nothing is pending. Guardando shows its text disabled; Rechazado
    // enables the button, and cobrar then retries on its click.
    if (m_guardado) {
        m_cobrar->setText(rechazado ? REINTENTAR_TEXT : GUARDANDO_TEXT);
        m_cobrar->setEnabled(rechazado);
    }
    m_noGuardado->setVisible(rechazado);
    // While a change waits, the account shown is the one it was made on: nothing in it can change.
    m_content->setEnabled(!m_guardado);
}

void CierreMesa::devolver(std::int64_t dishId)
{
    if (m_guardado) return;
    // Only a change of the table is checked here, not tax, packaging or rate.
    if (const Cambio c = cambio(); c == Cambio::Mesa) {
        // A return is of the account shown: the new one is shown first.
        actualizar();
        mostrarCambio(c, false);
        return;
    }
    auto r = m_state.devolver(dishId, m_data.mesas.value(), m_data.platos.value(), m_data.ings.value(),
                              m_data.devoluciones.value());
    // nullopt from m_state.devolver means nothing is returned and nothing stored.
    if (!r) return;
    const Mesa* despues = m_state.mesa(r->mesas);
    if (!despues) return;
    // The loss and the shortened account are stored together. Meanwhile the account shown is the
    // shortened one, closed to further changes until the disk has it.
    esperar(share(*despues), {m_data.devoluciones.key(), m_data.mesas.key()}, false);
    m_data.commitDevolucion(std::move(r->devolucion), std::move(r->mesas),
                            mientrasExista(this, [this](bool ok) { guardadoEn(ok); }));
    // Listeners hear of the change at once, before the store answers.
    emit changed();
    refresh();
}

void CierreMesa::cobrar()
{
    // After a refusal the charge button is the retry button.
    if (m_guardado == Guardado::Rechazado) {
        reintentar();
        return;
    }
    if (m_guardado) return;
    // Any change, including tax, packaging or rate, stops the charge, because the total depends on
    // all of them.
    if (const Cambio c = cambio(); c != Cambio::Ninguno) {
        // The charge is of the account shown: the new one is shown, to be charged once seen.
        actualizar();
        mostrarCambio(c, false);
        return;
    }
    // The shown table is taken before m_state.cobrar and kept as the snapshot, so the pending view
    // still shows the account that was charged.
    const Mesa* antes = mesa();
    auto r = m_state.cobrar(m_data.mesas.value(), m_data.platos.value(), m_data.ings.value(), m_tax, m_empaque,
                            m_bcv);
    if (!r) return;
    esperar(share(*antes), {m_data.ventas.key(), m_data.mesas.key()}, true);
    // The sale and the freed table are stored together; the done view waits for the disk.
    // The receipt prints once the sale is on disk, whatever became of this dialog.
    m_data.commitCobroMesa(std::move(r->venta), std::move(r->mesas),
                           m_print.trasCobro(std::nullopt, m_state.reciboData,
                                             mientrasExista(this, [this](bool ok) { guardadoEn(ok); })));
    emit changed();
    refreshGuardado();
}

void CierreMesa::esperar(const Ptr<Mesa>& antes, QStringList claves, bool cobro)
{
    // From here cambio compares against this table; the keys are what reintentar stores again and
    // cobro decides whether success ends in the done view.
    m_mostrada = antes;
    m_claves = std::move(claves);
    m_esCobro = cobro;
    m_guardado = Guardado::Guardando;
}

void CierreMesa::reintentar()
{
    // The refused change is in memory already: it is only stored again, never made twice.
    m_guardado = Guardado::Guardando;
    auto answer = mientrasExista(this, [this](bool ok) { guardadoEn(ok); });
    // For a charge the answer goes through trasCobro again with the same receipt data, so the
    // receipt still prints once the sale is stored.
    m_data.reintentar(m_claves, m_esCobro
                                    ? m_print.trasCobro(std::nullopt, m_state.reciboData, std::move(answer))
                                    : std::move(answer));
    refreshGuardado();
}

void CierreMesa::guardadoEn(bool ok)
{
    // std::exchange reads and clears the flag in one step, so it applies to this one answer only.
    if (!ok && std::exchange(m_mesaCambiada, false)) {
        // Nothing was stored and nothing waits: the bill is open again, on the account as it is now.
        m_guardado.reset();
        m_esCobro = false;
        m_claves.clear();
        m_state.reciboData.reset();
        actualizar();
        mostrarCambio(Cambio::Mesa, false);
        emit changed();
        return;
    }
    // A plain refusal keeps the change pending as Rechazado until reintentar; the content stays
    // disabled.
    if (!ok) {
        m_guardado = Guardado::Rechazado;
        refreshGuardado();
        return;
    }
    // m_guardado is reset before build, refresh and avisar, since those keep the content disabled
    // or return early while it is set.
    m_guardado.reset();
    if (m_esCobro) {
        mostrarHecho();
        return;
    }
    // The account shown is the one the return made; a change elsewhere meanwhile is told.
    if (vistaActual() != m_vista)
        build();
    else
        refresh();
    avisar();
}

void CierreMesa::mostrarHecho()
{
    // The one place the done view is shown from, once the charge is on disk.
    m_hechoVisible = true;
    build();
}

void CierreMesa::imprimirCuenta()
{
    // Prints the pre-bill from the shown account and the snapshot config without charging; nothing
    // when there is no account.
    if (const Mesa* m = mesa(); m && !m->cuenta.isEmpty())
        m_print.imprimirRecibo(m_state.cuenta(*m, m_tax, m_empaque));
}

void CierreMesa::imprimirRecibo()
{
    // Reprints the receipt kept from the charge; nothing when there is none.
    if (m_state.reciboData) m_print.imprimirRecibo(*m_state.reciboData);
}

QWidget* CierreMesa::vaciaView(QWidget* parent)
{
    // Shown when the table is gone or every unit was returned; it only offers closing.
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("vaciaView"));
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(22, 30, 22, 18);
    box->setSpacing(6);
    box->addStretch();
    auto* plate = label(QStringLiteral("🍽️"), "h", w);
    plate->setStyleSheet(QStringLiteral("font-size: 44px;"));
    auto* title = label(QStringLiteral("No queda nada en la mesa"), "h2", w);
    title->setObjectName(QStringLiteral("vaciaLabel"));
    auto* sub = label(QStringLiteral("Todo el consumo fue devuelto. Puedes cerrar esta ventana."), "sub", w);
    for (auto* l : {plate, title, sub}) {
        l->setAlignment(Qt::AlignCenter);
        box->addWidget(l);
    }
    box->addStretch();
    auto* cerrar = button(QStringLiteral("Cerrar"), "secondary", w);
    cerrar->setObjectName(QStringLiteral("cerrarVaciaButton"));
    connect(cerrar, &QPushButton::clicked, this, &CierreMesa::close);
    box->addSpacing(16);
    box->addWidget(cerrar);
    return w;
}

QWidget* CierreMesa::hechoView(QWidget* parent)
{
    // This view is reached only through mostrarHecho after a charge was stored, and reads the
    // receipt data m_state holds for it.
    const ReciboVentaData& d = *m_state.reciboData;
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("hechoView"));
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(28, 26, 28, 26);
    box->setSpacing(8);
    box->addStretch();
    addCobrado(box, w, QStringLiteral("Mesa cerrada y cobrada"), d.total, d.method, {},
               QStringLiteral("hechoBsLabel"));
    // d.origen names the table that was freed.
    auto* libre = label(d.origen + QStringLiteral(" quedó libre ✓"), "body", w);
    libre->setObjectName(QStringLiteral("libreLabel"));
    libre->setAlignment(Qt::AlignCenter);
    setTone(libre, "green");
    box->addWidget(libre);
    box->addSpacing(14);
    auto* buttons = new QHBoxLayout;
    auto* print = imprimirReciboButton(w);
    connect(print, &QPushButton::clicked, this, &CierreMesa::imprimirRecibo);
    auto* listo = button(QStringLiteral("Listo"), "primary", w);
    listo->setObjectName(QStringLiteral("listoButton"));
    connect(listo, &QPushButton::clicked, this, &CierreMesa::close);
    buttons->addWidget(print, 1);
    buttons->addWidget(listo, 1);
    box->addLayout(buttons);
    box->addStretch();
    return w;
}

} // namespace kelu
