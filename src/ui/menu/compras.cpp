/*
 * Builds the purchases screen: one of two forms, an operating expense or an ingredient purchase,
 * in a form card beside a painted list of the newest purchases. Each edit writes into m_state and
 * calls refresh, which only restyles, recaptions and enables the widgets already built; choosing a
 * kind or an ingredient instead queues rebuild, which retires the whole form and builds it again
 * from m_state. A save gets new lists from ComprasState, puts the typed form back with esperar,
 * hands the lists to AppData and locks the form until guardadoEn hears back. On refusal the save
 * button retries through reintentar; on success the cleared state kept in m_despues replaces the
 * form, a toast is shown and the form is rebuilt.
 */
#include "compras.h"

#include "compras_recientes.h"
#include "emoji_grid.h"
#include "emojis.h"
#include "ingrediente_picker.h"
#include "model/catalogs.h"
#include "model/money.h"
#include "ui/frame/app_data.h"
#include "ui/frame/icons.h"
#include "ui/frame/number_field.h"
#include "ui/frame/overlay.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace kelu {

namespace {

// A kind button: a big emoji, a bold name and a muted line.
QPushButton* kindButton(const QString& emoji, const QString& title, const QString& sub, QWidget* parent)
{
    // The button gets no text of its own; its three labels sit in a layout inside it.
    auto* b = button(QString(), "choice", parent);
    auto* box = new QVBoxLayout(b);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(2);
    auto* e = label(emoji, "body", b);
    e->setStyleSheet(QStringLiteral("font-size: 22px;"));
    auto* t = label(title, "body", b);
    t->setStyleSheet(QStringLiteral("font-weight: 700;"));
    t->setObjectName(QStringLiteral("kindTitleLabel"));
    auto* s = label(sub, "hint", b);
    for (auto* l : {e, t, s}) {
        l->setWordWrap(false); // both buttons the same height, whatever the width
        // Clicks on the emoji, title or sub-line pass through to the button underneath, so the
        // whole face is clickable.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->addWidget(l);
    }
    // The button's own size hint comes from its empty text, so the minimum height is taken from
    // the labels' layout to keep them from being clipped.
    b->setMinimumHeight(box->sizeHint().height());
    return b;
}

} // namespace

// m_state and m_ings both start from the ingredient list as it is now; m_ings is only brought up
// to date again in guardadoEn, so the picker keeps the list it was built on.
Compras::Compras(AppData& data, bool narrow, QWidget* toastHost, QWidget* parent)
    : QWidget(parent), m_data(data), m_state(data.ings.value()), m_ings(data.ings.value()), m_toastHost(toastHost),
      m_narrow(narrow)
{
    setObjectName(QStringLiteral("comprasScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    box->addWidget(new H(QStringLiteral("🛒 Compras"),
                         QStringLiteral("Registra lo que compras. Si es para el local (servilletas, agua, limpieza) "
                                        "entra como gasto; si es un ingrediente, se carga a tu inventario."),
                         this));

    // A narrow screen stacks the form card above the history card; otherwise they sit side by
    // side, stretched 6 to 5.
    auto* cards = new QBoxLayout(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    cards->setSpacing(16);
    auto* formCard = new Card(this);
    formCard->setObjectName(QStringLiteral("compraCard"));
    formCard->setMinimumWidth(300);
    // m_form parents each rebuilt form host, and m_formBox is the layout rebuild empties and
    // refills.
    m_form = formCard;
    m_formBox = formCard->body();
    m_formBox->setSpacing(12);
    cards->addWidget(formCard, 6, Qt::AlignTop);

    auto* histCard = new Card(this);
    histCard->setObjectName(QStringLiteral("recientesCard"));
    histCard->setMinimumWidth(300);
    histCard->body()->setSpacing(8);
    histCard->body()->addWidget(label(QStringLiteral("Compras recientes"), "h2", histCard));
    // This label and the painted list below are shown one at a time by showRecientes, depending on
    // whether there are purchases.
    m_empty = label(QStringLiteral("Aún no has registrado compras."), "sub", histCard);
    m_empty->setObjectName(QStringLiteral("sinComprasLabel"));
    histCard->body()->addWidget(m_empty);
    m_recientes = new ComprasRecientes(histCard);
    histCard->body()->addWidget(m_recientes);
    cards->addWidget(histCard, 5, Qt::AlignTop);
    box->addLayout(cards);
    box->addStretch();
    // The first build picks the form from m_state.tipo and fills the history.
    rebuild();
}

void Compras::datosCambiados(const QStringList& claves)
{
    // Only a change to the purchases key repaints the history; a change to the ingredients does
    // not reach the picker here, since m_ings stays as it is until a save of this screen is
    // stored.
    if (claves.contains(m_data.compras.key()))
        showRecientes();
}

void Compras::showRecientes()
{
    // The lines come from the front of the stored list, where each save puts the newest purchase.
    const auto lineas = ComprasState::recientes(m_data.compras.value());
    m_recientes->setLineas(lineas);
    m_recientes->setVisible(!lineas.isEmpty());
    m_empty->setVisible(lineas.isEmpty());
}

void Compras::rebuild()
{
    // Updates stay off while the old form is retired and the new one built, so the card is not
    // painted half-built.
    setUpdatesEnabled(false);
    clearLayout(m_formBox);
    m_kinds.clear();
    m_methods.clear();
    // These are reset first so refresh never reaches retired widgets; m_costLine and m_qtyCaption
    // exist only in the ingredient form and stay null for the expense one, which refresh checks
    // for.
    m_save = nullptr;
    m_noGuardado = nullptr;
    m_costLine = nullptr;
    m_qtyCaption = nullptr;

    // The whole form lives in one host widget, so the next clearLayout retires it in one go.
    auto* host = new QWidget(m_form);
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(10);
    struct Kind
    {
        QString tipo, emoji, title, sub, name;
    };
    const Kind list[] = {
        {TIPO_FUNCIONAMIENTO, QStringLiteral("🧴"), QStringLiteral("Insumo del local"),
         QStringLiteral("Servilletas, agua, limpieza…"), QStringLiteral("tipoFuncionamientoButton")},
        {TIPO_INGREDIENTE, QStringLiteral("🥘"), QStringLiteral("Ingrediente"), QStringLiteral("Se carga al inventario"),
         QStringLiteral("tipoIngredienteButton")},
    };
    for (const auto& k : list) {
        auto* b = kindButton(k.emoji, k.title, k.sub, host);
        b->setObjectName(k.name);
        // The style sheet selects on "chosen"; refresh repolishes these buttons so the highlight
        // takes effect.
        b->setProperty("chosen", m_state.tipo == k.tipo);
        const QString tipo = k.tipo;
        connect(b, &QPushButton::clicked, this, [this, tipo] {
            // Clicking the kind already shown does nothing, so the form is not rebuilt for no
            // change.
            if (m_state.tipo == tipo)
                return;
            m_state.tipo = tipo; // what was typed in either form stays
            // Queued so the form, including the button being clicked, is replaced only after this
            // click has been handled.
            QMetaObject::invokeMethod(this, &Compras::rebuild, Qt::QueuedConnection);
        });
        kinds->addWidget(b, 1);
        m_kinds.append(b);
    }
    box->addLayout(kinds);

    if (m_state.tipo == TIPO_INGREDIENTE)
        buildIngForm(box, host);
    else
        buildFuncForm(box, host);

    m_formBox->addWidget(host);
    // Shown explicitly, as the card it joins may already be on screen.
    host->show();

    showRecientes();
    // refresh sets the chosen styles, the captions and the save button's state on the newly built
    // widgets.
    refresh();
    setUpdatesEnabled(true);
    orderTabs(this);
}

void Compras::buildFuncForm(QVBoxLayout* box, QWidget* parent)
{
    // Fields start from m_state, so switching kinds or a rebuild keeps what was typed.
    auto* desc = field(m_state.desc, QStringLiteral("Ej: Servilletas, jabón, bolsas…"), QStringLiteral("descEdit"),
                       parent);
    box->addWidget(labelled(QStringLiteral("¿Qué compraste?"), desc, parent, 5));
    connect(desc, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_state.desc = t;
        refresh();
    });
    auto* monto = field(m_state.monto, QStringLiteral("0.00"), QStringLiteral("montoEdit"), parent);
    numberField(monto);
    auto* montoBox = labelled(QStringLiteral("¿Cuánto te costó? ($)"), monto, parent, 5);
    montoBox->layout()->addWidget(new LecturaAviso({monto}, montoBox));
    box->addWidget(montoBox);
    connect(monto, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_state.monto = t;
        refresh();
    });
    // Enter in the amount saves like the button does, through the same guards in guardarFunc.
    connect(monto, &QLineEdit::returnPressed, this, &Compras::guardarFunc);
    box->addWidget(methodChooser(parent));
    // Built with the refusal text; refresh shows it only while the save is refused.
    m_noGuardado = label(NO_GUARDADO_TEXT, "hint", parent);
    m_noGuardado->setObjectName(QStringLiteral("noGuardadoLabel"));
    setTone(m_noGuardado, "coral");
    box->addWidget(m_noGuardado);
    m_save = button(QStringLiteral("Registrar gasto"), "primary", parent);
    m_save->setObjectName(QStringLiteral("registrarGastoButton"));
    connect(m_save, &QPushButton::clicked, this, &Compras::guardarFunc);
    box->addWidget(m_save);
    auto* note = label(QStringLiteral("Estos gastos se restan de tu ganancia en el cierre del día."), "hint", parent);
    box->addWidget(note);
}

void Compras::buildIngForm(QVBoxLayout* box, QWidget* parent)
{
    const bool nuevo = m_state.esNuevo();
    // The picker is built on m_ings, not on the live list; with the new-ingredient entry chosen it
    // is given no selection and the new flag.
    auto* picker = new IngredientePicker(m_ings, nuevo ? QString() : m_state.ingSel, nuevo,
                                         QStringLiteral("Buscar entre tus ingredientes…"), parent);
    box->addWidget(labelled(QStringLiteral("¿Qué ingrediente?"), picker, parent, 5));
    connect(picker, &IngredientePicker::selected, this, [this](const QString& v) {
        m_state.ingSel = v;
        // The picker itself is replaced: after the click that chose has been handled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // rebuild replaces the picker; focus then goes to the name field for a new
                // ingredient or to the quantity for an existing one, found by object name anywhere
                // in the screen.
                rebuild();
                const auto next =
                    m_state.esNuevo() ? QStringLiteral("nuevoNombreEdit") : QStringLiteral("cantidadEdit");
                if (auto* f = findChild<QLineEdit*>(next))
                    f->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    });

    if (nuevo) {
        auto* panel = new QFrame(parent);
        panel->setProperty("panel", true);
        panel->setObjectName(QStringLiteral("nuevoIngredientePanel"));
        auto* p = new QVBoxLayout(panel);
        p->setContentsMargins(12, 12, 12, 12);
        p->setSpacing(10);
        auto* tag = label(QStringLiteral("NUEVO INGREDIENTE"), "label", panel);
        tag->setStyleSheet(QStringLiteral("font-weight: 800; letter-spacing: 1px;"));
        setTone(tag, "coral");
        p->addWidget(tag);
        auto* iconRow = new QHBoxLayout;
        iconRow->setSpacing(10);
        auto* icon = label(m_state.nEmoji, "h", panel);
        icon->setObjectName(QStringLiteral("nuevoEmojiLabel"));
        icon->setFixedSize(48, 48);
        icon->setAlignment(Qt::AlignCenter);
        icon->setProperty("role", QStringLiteral("chip"));
        icon->setStyleSheet(QStringLiteral("font-size: 26px;"));
        iconRow->addWidget(icon, 0, Qt::AlignTop);
        auto* grid = new EmojiGrid(EMOJIS_INGREDIENTE(), m_state.nEmoji, m_narrow ? 14 : 9, panel);
        grid->setObjectName(QStringLiteral("ingredienteEmojiGrid"));
        iconRow->addWidget(grid);
        iconRow->addStretch();
        p->addLayout(iconRow);
        // Picking an emoji only updates m_state and the preview; no button depends on it, so no
        // refresh is needed.
        connect(grid, &EmojiGrid::chosen, this, [this, icon](const QString& e) {
            m_state.nEmoji = e;
            icon->setText(e);
        });
        auto* nameRow = new QHBoxLayout;
        auto* name = field(m_state.nName, QStringLiteral("Nombre (ej: Tocineta)"), QStringLiteral("nuevoNombreEdit"),
                           panel);
        nameRow->addWidget(name, 1);
        auto* unit = new QComboBox(panel);
        unit->setObjectName(QStringLiteral("unidadCombo"));
        unit->addItems(UNIDADES());
        // Set after addItems and before the currentTextChanged connection below, so filling and
        // presetting the combo does not write back into m_state.
        unit->setCurrentText(m_state.nUnit);
        nameRow->addWidget(unit);
        p->addLayout(nameRow);
        connect(name, &QLineEdit::textEdited, this, [this](const QString& t) {
            m_state.nName = t;
            refresh();
        });
        connect(unit, &QComboBox::currentTextChanged, this, [this](const QString& t) {
            m_state.nUnit = t;
            refresh();
        });
        box->addWidget(panel);
    }

    auto* nums = new QHBoxLayout;
    nums->setSpacing(10);
    auto* qty = field(m_state.cantidad, QStringLiteral("0"), QStringLiteral("cantidadEdit"), parent);
    numberField(qty);
    // Left empty here; refresh fills it with the unit of the chosen or new ingredient.
    m_qtyCaption = label(QString(), "label", parent);
    m_qtyCaption->setObjectName(QStringLiteral("cantidadLabel"));
    nums->addWidget(labelled(m_qtyCaption, qty, parent, 5), 1);
    auto* cost = field(m_state.costoTotal, QStringLiteral("0.00"), QStringLiteral("costoTotalEdit"), parent);
    numberField(cost);
    // The caption mixes the bold label with a lighter "opcional" in the theme's text4 colour,
    // hence rich text.
    auto* costCaption = label(QStringLiteral("Costo total ($) <span style=\"font-weight: 400; color: %1;\">opcional</span>")
                                  .arg(Theme::css(Theme::current().text4)),
                              "label", parent);
    costCaption->setTextFormat(Qt::RichText);
    nums->addWidget(labelled(costCaption, cost, parent, 5), 1);
    box->addLayout(nums);
    box->addWidget(new LecturaAviso({qty, cost}, parent));
    connect(qty, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_state.cantidad = t;
        refresh();
    });
    connect(cost, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_state.costoTotal = t;
        refresh();
    });
    m_costLine = label(QString(), "body", parent);
    m_costLine->setObjectName(QStringLiteral("costoPorLabel"));
    m_costLine->setTextFormat(Qt::RichText);
    // Its room is kept while it is hidden: the buttons below stay put as the figures are typed.
    m_costLine->ensurePolished();
    m_costLine->setMinimumHeight(2 * m_costLine->fontMetrics().lineSpacing());
    QSizePolicy keep = m_costLine->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_costLine->setSizePolicy(keep);
    box->addWidget(m_costLine);

    // The payment method, the refusal note and the save button follow the same pattern as in the
    // expense form.
    box->addWidget(methodChooser(parent));
    m_noGuardado = label(NO_GUARDADO_TEXT, "hint", parent);
    m_noGuardado->setObjectName(QStringLiteral("noGuardadoLabel"));
    setTone(m_noGuardado, "coral");
    box->addWidget(m_noGuardado);
    m_save = button(QStringLiteral("📥 Cargar al inventario"), "primary", parent);
    m_save->setObjectName(QStringLiteral("cargarInventarioButton"));
    connect(m_save, &QPushButton::clicked, this, &Compras::guardarIng);
    box->addWidget(m_save);
}

QWidget* Compras::methodChooser(QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    box->addWidget(label(QStringLiteral("¿Cómo pagaste?"), "label", w));
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    int i = 0;
    // Three buttons a row: the fourth method (i = 3) lands on row 1, column 0.
    for (const auto& pm : PAY()) {
        auto* b = button(pm.name, "choice", w);
        const QString key = QString::fromLatin1(pm.key);
        b->setObjectName(QStringLiteral("metodo_") + key + QStringLiteral("Button"));
        // The key is kept on the button so refresh can tell which one is chosen.
        b->setProperty("method", key);
        b->setIcon(QIcon(iconPixmap(QString::fromLatin1(pm.icon), QColor(QString::fromLatin1(pm.color)), 16, 2,
                                    devicePixelRatioF())));
        // Choosing a method only restyles through refresh; the form is not rebuilt.
        connect(b, &QPushButton::clicked, this, [this, key] {
            m_state.method = key;
            refresh();
        });
        grid->addWidget(b, i / 3, i % 3);
        m_methods.append(b);
        ++i;
    }
    box->addLayout(grid);
    return w;
}

void Compras::refresh()
{
    // The "chosen" property of the kind buttons was set when they were built; repolish makes the
    // style sheet see it.
    for (auto* b : m_kinds)
        repolish(b);
    for (auto* b : m_methods) {
        const QString key = b->property("method").toString();
        const bool chosen = key == m_state.method;
        if (chosen) {
            // The method's colour for border and text, on that colour with alpha 1A.
            const QString c = QString::fromLatin1(payMethod(key)->color);
            // For a colour like #2ED8A3, c.mid(1) drops the "#", giving #1A2ED8A3, which Qt reads
            // as #AARRGGBB: the same colour at about 10 % opacity.
            b->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; background: #1A%2;").arg(c, c.mid(1)));
        } else {
            // Clearing the sheet returns the other methods to the plain "choice" style.
            b->setStyleSheet(QString());
        }
    }
    if (m_qtyCaption)
        m_qtyCaption->setText(m_state.cantidadCaption(m_ings));
    if (m_costLine) {
        // Present only when both quantity and total read above 0; e.g. 2 for a total of 10 gives a
        // cost of 5 per unit.
        const auto unitCost = m_state.costoPorUnidad();
        m_costLine->setVisible(unitCost.has_value());
        if (unitCost)
            m_costLine->setText(QStringLiteral("Costo por %1: <b style=\"color: #2ED8A3;\">$%2</b> — actualizará el "
                                               "costo del ingrediente.")
                                    .arg(m_state.unidad(m_ings).toHtmlEscaped(), fmtUnitario(*unitCost)));
    }
    // Without a save button nothing below applies.
    if (!m_save)
        return;
    const bool rechazado = m_guardado == Guardado::Rechazado;
    // Enabled to retry after a refusal, or when nothing is waiting and the fields of the current
    // kind are valid; while a save waits it stays disabled.
    m_save->setEnabled(rechazado || (!m_guardado && (m_state.tipo == TIPO_INGREDIENTE ? m_state.puedeIng()
                                                                                     : m_state.puedeFunc())));
    // While a save waits or was refused the label tells which; otherwise it keeps the text it was
    // built with.
    if (m_guardado)
        m_save->setText(rechazado ? REINTENTAR_TEXT : GUARDANDO_TEXT);
    m_noGuardado->setVisible(rechazado);
    // While a purchase waits, the form shows it as typed and nothing in it can change.
    for (auto* w : m_save->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != m_save && w != m_noGuardado)
            w->setEnabled(!m_guardado);
}

void Compras::guardarFunc()
{
    // A refused purchase is stored again rather than recorded anew, and nothing happens while one
    // is already waiting.
    if (reintentar() || m_guardado)
        return;
    // Copied first because guardarFunc clears desc and monto on m_state and writes its toast
    // there.
    const ComprasState antes = m_state;
    const auto next = m_state.guardarFunc(m_data.compras.value());
    if (!next)
        return;
    // std::exchange puts the typed form back into m_state and hands the cleared one, with its
    // toast, to esperar; an expense needs only the purchases key stored.
    esperar(std::exchange(m_state, antes), {m_data.compras.key()});
    m_data.commitGasto(*next, mientrasExista(this, [this](bool ok) { guardadoEn(ok); }));
    // Rebuilt so the form shows the typed values, locked, with the saving label.
    rebuild();
}

void Compras::guardarIng()
{
    if (reintentar() || m_guardado)
        return;
    const ComprasState antes = m_state;
    // The lists are read from m_data, not from m_ings, so the stock is added to the latest values.
    const auto next = m_state.guardarIng(m_data.ings.value(), m_data.compras.value());
    if (!next)
        return;
    // Both keys are kept, so a retry stores both again.
    esperar(std::exchange(m_state, antes), {m_data.ings.key(), m_data.compras.key()});
    // The stock and its purchase record are stored together or not at all.
    m_data.commitCompra(next->ings, next->compras, mientrasExista(this, [this](bool ok) { guardadoEn(ok); }));
    rebuild();
}

void Compras::esperar(ComprasState guardado, QStringList claves)
{
    // The cleared form waits here and replaces m_state only when the store confirms.
    m_despues = std::move(guardado);
    m_claves = std::move(claves);
    m_guardado = Guardado::Guardando;
}

bool Compras::reintentar()
{
    if (m_guardado != Guardado::Rechazado)
        return false;
    // The refused purchase is in memory already: it is only stored again, never recorded twice.
    m_guardado = Guardado::Guardando;
    m_data.reintentar(m_claves, mientrasExista(this, [this](bool ok) { guardadoEn(ok); }));
    // refresh disables the button, shows the saving label and hides the refusal note.
    refresh();
    return true;
}

void Compras::guardadoEn(bool ok)
{
    if (!ok) {
        // The typed form stays locked except for the save button, which now reads as a retry.
        m_guardado = Guardado::Rechazado;
        refresh();
        return;
    }
    // The one place a purchase is confirmed from: it is on disk.
    m_guardado.reset();
    // m_despues is set here: a wait only starts through esperar, and it is only reset on this
    // success path.
    m_state = std::move(*m_despues);
    m_despues.reset();
    // m_ings catches up with the stored list, so ingredients changed elsewhere meanwhile reach the
    // picker in the rebuild below.
    m_ings = m_data.ings.value();
    showToast();
    rebuild(); // the picker is built again on the new list
    const bool ing = m_state.tipo == TIPO_INGREDIENTE;
    // Focus goes to the first field of the form just cleared: the description for an expense, the
    // name for a new ingredient, else the quantity.
    const QString next = !ing                ? QStringLiteral("descEdit")
                         : m_state.esNuevo() ? QStringLiteral("nuevoNombreEdit")
                                             : QStringLiteral("cantidadEdit");
    if (auto* f = findChild<QLineEdit*>(next))
        f->setFocus(Qt::OtherFocusReason);
}

void Compras::showToast()
{
    // A new message replaces the one shown and starts its 2600 ms again.
    auto* pill = new Notice(m_toastHost, 2600);
    pill->setObjectName(QStringLiteral("toastCompras"));
    pill->setProperty("panel", true);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(14, 10, 18, 10);
    row->setSpacing(10);
    auto* check = label(QStringLiteral("✓"), "checkdisc", pill);
    check->setAlignment(Qt::AlignCenter);
    check->setFixedSize(24, 24);
    row->addWidget(check);
    // The text is the toast the save wrote into the state; no wrapping keeps the pill on one line.
    auto* text = label(m_state.toast, "body", pill);
    text->setObjectName(QStringLiteral("toastLabel"));
    text->setWordWrap(false);
    text->setStyleSheet(QStringLiteral("font-weight: 600;"));
    row->addWidget(text);
    pill->place();
}

} // namespace kelu
