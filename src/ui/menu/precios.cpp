/*
 * Builds the price calculator screen: one card with six monthly cost fields and their total and
 * per-dish share, and another where a dish from the menu or a manual ingredient cost is chosen,
 * with a mark-up slider, preset buttons, the resulting price and an apply button. Every edit first
 * writes into m_state and then calls refresh, which reads every figure back from the state, so no
 * widget holds a value of its own. rebuildDish replaces only the dish area when the choice
 * changes. aplicar hands the changed dish list to AppData and starts a timer that clears the
 * applied look after 2.2 seconds.
 */
#include "precios.h"

#include "cost_field.h"
#include "model/money.h"
#include "ui/frame/app_data.h"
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
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace kelu {

namespace {

// A line of figures: caption at the left, value at the right.
QLabel* figureRow(QVBoxLayout* box, const QString& caption, const QString& name, QWidget* parent)
{
    // The caption takes all the stretch so the value sits at the right edge. The value label is
    // returned so that refresh can set its text later.
    auto* row = new QHBoxLayout;
    row->addWidget(label(caption, "body", parent), 1);
    auto* value = label(QString(), "body", parent);
    value->setObjectName(name);
    value->setWordWrap(false);
    value->setStyleSheet(QStringLiteral("font-weight: 700;"));
    row->addWidget(value);
    box->addLayout(row);
    return value;
}

QFrame* panel(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setProperty("panel", true);
    return f;
}

} // namespace

// m_state starts on the first dish of the list, or in manual mode when there are no dishes.
Precios::Precios(AppData& data, bool narrow, QWidget* parent)
    : QWidget(parent), m_data(data), m_state(data.platos.value())
{
    setObjectName(QStringLiteral("preciosScreen"));
    // One-shot timer: 2200 ms after a price is applied the flag clears, and refresh turns the
    // button back from "✓ Aplicado" to its normal text.
    m_aplicadoTimer.setSingleShot(true);
    m_aplicadoTimer.setInterval(2200);
    connect(&m_aplicadoTimer, &QTimer::timeout, this, [this] {
        m_state.aplicado = false;
        refresh();
    });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(16);
    box->addWidget(new H(QStringLiteral("🧮 Calcular precio de un plato"),
                         QStringLiteral("Pon cuánto te cuesta operar al mes y KELU reparte ese gasto entre tus platos, "
                                        "le suma el costo de los ingredientes y te dice a cuánto venderlo para ganar."),
                         this));
    // On a narrow screen the two cards stack top to bottom; otherwise they sit side by side with
    // equal stretch.
    auto* cards = new QBoxLayout(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    cards->setSpacing(16);
    cards->addWidget(costsCard(this), 1, Qt::AlignTop);
    cards->addWidget(dishCard(this), 1, Qt::AlignTop);
    box->addLayout(cards);
    box->addStretch();
    // This call must come after both cards are built, because it ends in refresh, which writes
    // into their labels, slider and buttons.
    rebuildDish();
}

QWidget* Precios::costsCard(QWidget* parent)
{
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("costosCard"));
    card->setMinimumWidth(290);
    auto* b = card->body();
    b->setSpacing(12);
    b->addWidget(label(QStringLiteral("1 · Costos operativos del mes"), "h2", card));
    b->addWidget(label(QStringLiteral("Todo lo que pagas al mes aunque no vendas nada."), "sub", card));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // Each entry pairs a caption, a mark, an object name and a pointer to the PreciosState member
    // the field edits, so a single loop builds all six fields and each one writes back to its own
    // member.
    struct F
    {
        QString caption, mark, name;
        QString PreciosState::*member;
    };
    const F fields[] = {
        {QStringLiteral("Alquiler"), QStringLiteral("$"), QStringLiteral("alquilerEdit"), &PreciosState::alquiler},
        {QStringLiteral("Sueldos"), QStringLiteral("$"), QStringLiteral("sueldosEdit"), &PreciosState::sueldos},
        {QStringLiteral("Luz / agua"), QStringLiteral("$"), QStringLiteral("serviciosEdit"), &PreciosState::servicios},
        {QStringLiteral("Gas"), QStringLiteral("$"), QStringLiteral("gasEdit"), &PreciosState::gas},
        {QStringLiteral("Otros"), QStringLiteral("$"), QStringLiteral("otrosEdit"), &PreciosState::otros},
        {QStringLiteral("Platos al mes"), QStringLiteral("#"), QStringLiteral("platosMesEdit"), &PreciosState::platosMes},
    };
    int i = 0;
    QList<QLineEdit*> edits;
    for (const auto& f : fields) {
        // The field starts with the state's text, so the default figures show on the first paint.
        auto* cf = new CostField(f.caption, f.mark, m_state.*(f.member), card);
        cf->edit()->setObjectName(f.name);
        edits.append(cf->edit());
        // The member pointer is copied into a local so the lambda captures it by value and not the
        // loop's reference, which goes out of scope.
        const auto member = f.member;
        connect(cf, &CostField::edited, this, [this, member](const QString& t) {
            m_state.*member = t;
            refresh();
        });
        // Two columns: index i goes to row i/2 and column i%2. For example, "Gas" (i = 3) lands in
        // row 1, column 1, and the six fields fill three rows.
        grid->addWidget(cf, i / 2, i % 2);
        ++i;
    }
    b->addLayout(grid);
    b->addWidget(new LecturaAviso(edits, card));

    auto* summary = panel(card);
    auto* srow = new QHBoxLayout(summary);
    srow->setContentsMargins(14, 10, 14, 10);
    auto* mensualCol = new QVBoxLayout;
    mensualCol->addWidget(label(QStringLiteral("Gasto mensual"), "label", summary));
    m_mensual = label(QString(), "h2", summary);
    m_mensual->setObjectName(QStringLiteral("gastoMensualLabel"));
    mensualCol->addWidget(m_mensual);
    srow->addLayout(mensualCol, 1);
    auto* platoCol = new QVBoxLayout;
    auto* porPlatoCaption = label(QStringLiteral("Por plato"), "label", summary);
    porPlatoCaption->setAlignment(Qt::AlignRight);
    platoCol->addWidget(porPlatoCaption);
    m_porPlato = label(QString(), "h2", summary);
    m_porPlato->setObjectName(QStringLiteral("porPlatoLabel"));
    m_porPlato->setAlignment(Qt::AlignRight);
    setTone(m_porPlato, "amber");
    platoCol->addWidget(m_porPlato);
    srow->addLayout(platoCol, 1);
    b->addWidget(summary);
    return card;
}

QWidget* Precios::dishCard(QWidget* parent)
{
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("platoCard"));
    card->setMinimumWidth(290);
    auto* b = card->body();
    b->setSpacing(12);
    b->addWidget(label(QStringLiteral("2 · El plato"), "h2", card));
    b->addWidget(label(QStringLiteral("Elige uno del menú (usa el costo real de su receta) o ingresa el costo a mano."),
                       "sub", card));

    b->addWidget(label(QStringLiteral("Plato"), "label", card));
    m_combo = new QComboBox(card);
    m_combo->setObjectName(QStringLiteral("platoCombo"));
    // Each item's data is the dish id as text, the same form as PreciosState::sel, so findData can
    // locate the current choice. The manual entry is added last.
    for (const auto& p : m_data.platos.value())
        m_combo->addItem(p->emoji + QLatin1Char(' ') + p->name, QString::number(p->id));
    m_combo->addItem(QStringLiteral("✏️ Ingresar costo manual"), PRECIO_MANUAL);
    // If sel matches no item, findData gives -1 and the combo shows no current item.
    m_combo->setCurrentIndex(m_combo->findData(m_state.sel));
    // activated is emitted only on a user's choice, not on setCurrentIndex, so elegir setting the
    // index itself does not call back into it.
    connect(m_combo, &QComboBox::activated, this,
            [this](int index) { elegir(m_combo->itemData(index).toString()); });
    b->addWidget(m_combo);

    auto* dish = new QWidget(card);
    m_dishBox = new QVBoxLayout(dish);
    m_dishBox->setContentsMargins(0, 0, 0, 0);
    m_dishBox->setSpacing(8);
    b->addWidget(dish);

    m_margenLabel = label(QString(), "body", card);
    m_margenLabel->setObjectName(QStringLiteral("margenLabel"));
    m_margenLabel->setTextFormat(Qt::RichText);
    b->addWidget(m_margenLabel);
    m_slider = new QSlider(Qt::Horizontal, card);
    m_slider->setObjectName(QStringLiteral("margenSlider"));
    // 0 to 200 percent in steps of 5 for keys and page clicks. A drag can still land in between,
    // and setMargen rounds that.
    m_slider->setRange(0, 200);
    m_slider->setSingleStep(5);
    m_slider->setPageStep(5);
    // The initial value is set before valueChanged is connected. Otherwise setMargen would call
    // refresh before m_precio and the other result labels exist.
    m_slider->setValue(m_state.margen);
    const Tokens& t = Theme::current();
    m_slider->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: 6px; border-radius: 3px; background: %1; }"
                       "QSlider::sub-page:horizontal { border-radius: 3px; background: #E1663F; }"
                       "QSlider::handle:horizontal { width: 18px; height: 18px; margin: -6px 0; border-radius: 9px; "
                       "background: #E1663F; border: 2px solid %2; }")
            .arg(Theme::css(t.line), Theme::css(t.card)));
    connect(m_slider, &QSlider::valueChanged, this, &Precios::setMargen);
    b->addWidget(m_slider);
    auto* presets = new QHBoxLayout;
    presets->setSpacing(8);
    // Each preset button stores its value in the "preset" property, which refresh compares with
    // the state's margin to mark the chosen one.
    for (const int v : PreciosState::presets()) {
        auto* pb = button(QString::number(v) + QLatin1Char('%'), "choice", card);
        pb->setObjectName(QStringLiteral("preset%1Button").arg(v));
        pb->setProperty("preset", v);
        connect(pb, &QPushButton::clicked, this, [this, v] { setMargen(v); });
        presets->addWidget(pb, 1);
        m_presets.append(pb);
    }
    b->addLayout(presets);

    auto* result = panel(card);
    result->setObjectName(QStringLiteral("resultadoPanel"));
    auto* r = new QVBoxLayout(result);
    r->setContentsMargins(16, 14, 16, 14);
    r->setSpacing(6);
    r->addWidget(label(QStringLiteral("Precio sugerido de venta"), "label", result));
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(12);
    m_precio = label(QString(), "price", result);
    m_precio->setObjectName(QStringLiteral("precioSugeridoLabel"));
    m_precio->setStyleSheet(QStringLiteral("font-size: 34px;"));
    priceRow->addWidget(m_precio, 0, Qt::AlignBaseline);
    m_precioBs = label(QString(), "sub", result);
    m_precioBs->setObjectName(QStringLiteral("precioBsLabel"));
    m_precioBs->setWordWrap(false);
    priceRow->addWidget(m_precioBs, 0, Qt::AlignBaseline);
    priceRow->addStretch();
    r->addLayout(priceRow);
    auto* rule = new QFrame(result);
    rule->setProperty("rule", true);
    r->addWidget(rule);
    // These four labels are left empty here and filled by refresh.
    m_ingredientes = figureRow(r, QStringLiteral("Ingredientes"), QStringLiteral("ingredientesLabel"), result);
    m_operativo = figureRow(r, QStringLiteral("Operativo"), QStringLiteral("operativoLabel"), result);
    m_ganancia = figureRow(r, QStringLiteral("Ganancia"), QStringLiteral("gananciaLabel"), result);
    setTone(m_ganancia, "green");
    m_foodCost = figureRow(r, QStringLiteral("Food cost"), QStringLiteral("foodCostLabel"), result);
    b->addWidget(result);

    // refresh hides this row whenever no dish resolves, that is in manual mode or when the chosen
    // dish is gone.
    m_applyRow = new QWidget(card);
    auto* a = new QVBoxLayout(m_applyRow);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(8);
    m_actual = label(QString(), "sub", m_applyRow);
    m_actual->setObjectName(QStringLiteral("precioActualLabel"));
    a->addWidget(m_actual);
    m_aplicar = button(QString(), "primary", m_applyRow);
    m_aplicar->setObjectName(QStringLiteral("aplicarButton"));
    connect(m_aplicar, &QPushButton::clicked, this, &Precios::aplicar);
    a->addWidget(m_aplicar);
    b->addWidget(m_applyRow);
    return card;
}

void Precios::rebuildDish()
{
    // Updates are paused while the old dish area is cleared and the new one is added, then turned
    // back on after refresh has filled the figures.
    setUpdatesEnabled(false);
    clearLayout(m_dishBox);
    auto* host = m_dishBox->parentWidget();
    // Manual mode shows a single cost field. textEdited fires only for typing, not for setText,
    // and each keystroke updates manualFood and refreshes.
    if (m_state.manual()) {
        auto* w = new QWidget(host);
        auto* box = new QVBoxLayout(w);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(5);
        box->addWidget(label(QStringLiteral("Costo de ingredientes del plato ($)"), "label", w));
        // The field starts from the stored text, so switching away and back to manual keeps what
        // was typed.
        auto* manual = new QLineEdit(m_state.manualFood, w);
        manual->setObjectName(QStringLiteral("manualEdit"));
        manual->setPlaceholderText(QStringLiteral("0.00"));
        numberField(manual);
        connect(manual, &QLineEdit::textEdited, this, [this](const QString& t) {
            m_state.manualFood = t;
            refresh();
        });
        box->addWidget(manual);
        box->addWidget(new LecturaAviso({manual}, w));
        m_dishBox->addWidget(w);
        w->show();
    } else if (m_state.plato(m_data.platos.value())) {
        auto* p = panel(host);
        p->setObjectName(QStringLiteral("costoIngredientesPanel"));
        auto* box = new QVBoxLayout(p);
        box->setContentsMargins(14, 12, 14, 12);
        box->setSpacing(6);
        box->addWidget(label(QStringLiteral("COSTO POR INGREDIENTE"), "section", p));
        // One row per recipe entry whose ingredient exists. The total below comes from figuras,
        // the same value refresh shows under "Ingredientes".
        const auto lineas = m_state.lineas(m_data.platos.value(), m_data.ings.value());
        for (const auto& l : lineas) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            auto* name = label(l.ingrediente, "body", p);
            name->setObjectName(QStringLiteral("lineaCostoLabel"));
            row->addWidget(name);
            auto* q = label(l.cantidad, "hint", p);
            q->setWordWrap(false);
            row->addWidget(q);
            row->addStretch();
            auto* cost = label(QStringLiteral("$") + fmt(l.costo), "body", p);
            cost->setWordWrap(false);
            row->addWidget(cost);
            box->addLayout(row);
        }
        auto* rule = new QFrame(p);
        rule->setProperty("rule", true);
        box->addWidget(rule);
        auto* total = new QHBoxLayout;
        auto* caption = label(QStringLiteral("Costo ingredientes"), "body", p);
        caption->setStyleSheet(QStringLiteral("font-weight: 700;"));
        total->addWidget(caption, 1);
        auto* sum = label(QStringLiteral("$") + fmt(m_state.figuras(m_data.platos.value(), m_data.ings.value()).foodCost),
                          "body", p);
        sum->setObjectName(QStringLiteral("costoIngredientesLabel"));
        sum->setWordWrap(false);
        sum->setStyleSheet(QStringLiteral("font-weight: 800;"));
        setTone(sum, "coral");
        total->addWidget(sum);
        box->addLayout(total);
        m_dishBox->addWidget(p);
        p->show();
    }
    refresh();
    setUpdatesEnabled(true);
    orderTabs(this);
}

void Precios::elegir(const QString& idOrManual)
{
    m_state.elegir(idOrManual);
    // state.elegir has already cleared aplicado, so a pending timeout would have nothing left to
    // undo.
    m_aplicadoTimer.stop();
    const int index = m_combo->findData(m_state.sel);
    // The combo is moved only when elegir was called from outside the combo. An unknown choice
    // (index -1) leaves the combo where it is.
    if (index >= 0 && index != m_combo->currentIndex())
        m_combo->setCurrentIndex(index);
    rebuildDish();
}

void Precios::setMargen(int value)
{
    // Steps of 5, whatever the slider was dragged or clicked to.
    const int snapped = std::clamp(static_cast<int>(std::lround(value / 5.0)) * 5, 0, 200);
    m_state.margen = snapped;
    // Setting the slider emits valueChanged again, which calls this method with the already
    // snapped value. That value rounds to itself, so the chain stops after one step.
    if (m_slider->value() != snapped)
        m_slider->setValue(snapped);
    refresh();
}

void Precios::refresh()
{
    const auto& platos = m_data.platos.value();
    const auto f = m_state.figuras(platos, m_data.ings.value());
    m_mensual->setText(QStringLiteral("$") + fmt(f.overhead));
    m_porPlato->setText(QStringLiteral("$") + fmt(f.opPorPlato));
    // The signal is blocked so that syncing the slider from the state does not call setMargen
    // back.
    if (m_slider->value() != m_state.margen) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(m_state.margen);
    }
    m_margenLabel->setText(QStringLiteral("Ganancia deseada: <b style=\"color: #2ED8A3;\">%1%</b> sobre el costo")
                               .arg(m_state.margen));
    // The "chosen" property is changed and repolished only on buttons whose state actually flips.
    for (auto* b : m_presets) {
        const bool on = b->property("preset").toInt() == m_state.margen;
        if (b->property("chosen").toBool() != on) {
            b->setProperty("chosen", on);
            repolish(b);
        }
    }
    m_precio->setText(QStringLiteral("$") + fmt(f.precio));
    // The bolívar figure is the dollar price multiplied by m_data.bcv().
    m_precioBs->setText(QStringLiteral("Bs ") + fmt(f.precio * m_data.bcv()));
    m_ingredientes->setText(QStringLiteral("$") + fmt(f.foodCost));
    m_operativo->setText(QStringLiteral("$") + fmt(f.opPorPlato));
    m_ganancia->setText(QStringLiteral("$") + fmt(f.gananciaUSD));
    m_foodCost->setText(QString::number(f.foodPct) + QLatin1Char('%'));

    const auto plato = m_state.plato(platos);
    m_applyRow->setVisible(plato != nullptr);
    if (plato) {
        m_actual->setText(QStringLiteral("Precio actual: $") + fmt(plato->price));
        const bool saved = m_state.aplicado;
        m_aplicar->setText(saved ? QStringLiteral("✓ Aplicado al menú") : QStringLiteral("Aplicar este precio al plato"));
        const char* kind = saved ? "saved" : "primary";
        if (m_aplicar->property("kind").toString() != QLatin1String(kind)) {
            m_aplicar->setProperty("kind", QString::fromLatin1(kind));
            repolish(m_aplicar);
        }
        // While the "applied" look is shown the button stays enabled. Otherwise it needs a dish
        // and a price that rounds to at least a cent.
        m_aplicar->setEnabled(saved || m_state.puedeAplicar(platos, m_data.ings.value()));
    }
}

void Precios::aplicar()
{
    // With no dish, or a price that rounds to $0.00, nothing is stored and the timer does not
    // start.
    const auto next = m_state.aplicar(m_data.platos.value(), m_data.ings.value());
    if (!next)
        return;
    m_data.platos.set(*next);
    // Restarting the timer keeps the ✓ for a full 2.2 s after each apply.
    m_aplicadoTimer.start();
    refresh();
}

} // namespace kelu
