/*
 * Builds the tax, service and packaging cards of the owner's page, plus the arrow stepping their
 * number boxes use. Each card reads its settings from AppData. Every click or readable keystroke
 * writes a new value straight back through set, then refreshes the labels that depend on it. The
 * number boxes come from numberBox, whose StepFilter makes Up and Down move to the next multiple
 * of a step and report it as a user edit, so one textEdited handler stores both typed and stepped
 * values.
 */
#include "cargos.h"

#include "admin_state.h"
#include "ui/frame/app_data.h"
#include "ui/frame/number_field.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace kelu {

namespace {

// Intercepts Up and Down on one line edit and replaces its text with the neighbouring step; all
// other events pass through untouched.
class StepFilter : public QObject
{
public:
    // The filter is parented to the field, so it is deleted together with it.
    StepFilter(QLineEdit* field, double step, double lowest) : QObject(field), m_step(step), m_lowest(lowest) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        auto* field = static_cast<QLineEdit*>(watched);
        const auto now = readField(field->text());
        // Unreadable text swallows the arrow and changes nothing.
        if (!now)
            return true;
        // To the next multiple of the step, as a number box's arrows do.
        const double k = *now / m_step;
        // The 1e-9 slack moves a value that sits on a multiple, or a hair off one from floating
        // error, a whole step. With a step of 0.5, 16.2 goes up to 16.5 and down to 16.0, while 16
        // goes to 16.5 and 15.5.
        double next = key == Qt::Key_Up ? (std::floor(k + 1e-9) + 1) * m_step : (std::ceil(k - 1e-9) - 1) * m_step;
        // The lower bound applies here only, so typed text is never clamped: 0 stepped down gives
        // -0.5, which is raised to 0.
        next = std::max(next, m_lowest);
        // Rounding to six decimals removes floating noise, such as 7 × 0.05 coming out as
        // 0.35000000000000003, before the value is shown.
        next = std::round(next * 1e6) / 1e6;
        field->setText(fieldText(next));
        // setText does not emit textEdited, so it is emitted here; the box's handlers then store
        // the stepped value as if it had been typed.
        emit field->textEdited(field->text());
        return true;
    }

private:
    double m_step, m_lowest;
};

// A number box that stores what it reads: the number, "" when cleared, nothing when unreadable.
QLineEdit* numberBox(const NumOrBlank& value, double step, const char* name, QWidget* parent)
{
    auto* f = new QLineEdit(boxText(value), parent);
    f->setObjectName(QString::fromLatin1(name));
    numberField(f);
    // The arrows use the default lower bound of 0, so stepping never makes a percentage or a price
    // negative.
    stepArrows(f, step);
    return f;
}

} // namespace

void stepArrows(QLineEdit* field, double step, double lowest)
{
    // Each call installs another filter owned by the field, which lives as long as the field does.
    field->installEventFilter(new StepFilter(field, step, lowest));
}

CargoCard::CargoCard(AppData& data, Cargo cargo, QWidget* parent) : Card(parent), m_data(data), m_cargo(cargo)
{
    // One constructor serves both charges; iva selects the names, the texts and which TaxCfg
    // fields are read and written.
    const bool iva = cargo == Cargo::Iva;
    setObjectName(iva ? QStringLiteral("ivaCard") : QStringLiteral("servicioCard"));
    body()->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* emoji = label(iva ? QStringLiteral("🧾") : QStringLiteral("🛎️"), "emoji", this);
    emoji->setWordWrap(false);
    top->addWidget(emoji);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(label(iva ? QStringLiteral("IVA") : QStringLiteral("Servicio"), "h2", this));
    m_state = label(QString(), "hint", this);
    m_state->setObjectName(QStringLiteral("estadoLabel"));
    names->addWidget(m_state);
    top->addLayout(names, 1);
    m_toggle = new Toggle(this);
    m_toggle->setObjectName(iva ? QStringLiteral("ivaToggle") : QStringLiteral("servToggle"));
    top->addWidget(m_toggle, 0, Qt::AlignVCenter);
    body()->addLayout(top);

    auto* pct = new QHBoxLayout;
    pct->setSpacing(8);
    pct->addWidget(label(QStringLiteral("Porcentaje"), "body", this), 1);
    const TaxCfg& t = data.taxcfg.value();
    // The percentage steps by 0.5 per arrow press.
    auto* box = numberBox(iva ? t.ivaPct : t.servPct, 0.5, iva ? "ivaPctEdit" : "servPctEdit", this);
    box->setFixedWidth(100);
    box->setAlignment(Qt::AlignRight);
    pct->addWidget(box);
    pct->addWidget(label(QStringLiteral("%"), "body", this));
    body()->addLayout(pct);
    body()->addWidget(label(iva ? QStringLiteral("Impuesto al valor agregado. En Venezuela suele ser 16%.")
                                : QStringLiteral("Cargo por servicio (propina sugerida). Normalmente 10%."),
                            "hint", this));

    connect(m_toggle, &Toggle::clicked, this, [this] {
        // Reads the stored configuration, flips only this card's switch, stores the whole TaxCfg
        // back, then refreshes the state line and the tint.
        m_data.taxcfg.set(m_cargo == Cargo::Iva ? toggleIva(m_data.taxcfg.value()) : toggleServ(m_data.taxcfg.value()));
        refresh();
    });
    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto n = numFromBox(text);
        // Unreadable text is not stored: the previous percentage stays in the settings while the
        // box keeps showing what was typed.
        if (!n)
            return;
        TaxCfg t = m_data.taxcfg.value();
        (m_cargo == Cargo::Iva ? t.ivaPct : t.servPct) = *n;
        m_data.taxcfg.set(std::move(t));
    });
    refresh();
}

// Reads the stored settings on every call instead of caching them, so paint and refresh always
// agree.
bool CargoCard::on() const
{
    const TaxCfg& t = m_data.taxcfg.value();
    return m_cargo == Cargo::Iva ? t.ivaOn : t.servOn;
}

void CargoCard::refresh()
{
    const bool isOn = on();
    m_toggle->setChecked(isOn);
    m_state->setText(isOn ? QStringLiteral("Se suma a las cuentas") : QStringLiteral("Desactivado"));
    setTone(m_state, isOn ? "green" : "muted");
    // Repaints the card, since paintEvent chooses the tinted look from on().
    update();
}

void CargoCard::paintEvent(QPaintEvent* e)
{
    // While the charge is off, the card paints as a plain Card.
    if (!on()) {
        Card::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = colors::CORAL;
    border.setAlpha(0x66);
    const QRectF r = QRectF(rect()).adjusted(3, 1, -3, -5);
    // Draws the card shape with a coral border at alpha 0x66, then fills one pixel inside it with
    // a fainter coral at alpha 0x10.
    paint::card(p, r, border);
    QColor tint = colors::CORAL;
    tint.setAlpha(0x10);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius::CARD - 1, radius::CARD - 1);
}

CargosCards::CargosCards(AppData& data, bool narrow, QWidget* parent) : QWidget(parent)
{
    // The narrow layout stacks the two cards; otherwise they sit side by side with equal stretch.
    QBoxLayout* box = narrow ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    box->addWidget(new CargoCard(data, CargoCard::Cargo::Iva, this), 1);
    box->addWidget(new CargoCard(data, CargoCard::Cargo::Servicio, this), 1);
}

EmpaqueCard::EmpaqueCard(AppData& data, QWidget* parent) : Card(parent), m_data(data)
{
    setObjectName(QStringLiteral("empaqueCard"));
    body()->setSpacing(12);
    auto* intro = label(QStringLiteral("Cuando un pedido va para llevar, el empaque puede <b>cobrarse al cliente</b> o "
                                       "tomarse como un <b>costo del negocio</b>. Elige cómo lo maneja tu local y "
                                       "cuánto cuesta cada empaque."),
                        "body", this);
    intro->setTextFormat(Qt::RichText);
    body()->addWidget(intro);

    auto* modes = new QHBoxLayout;
    modes->setSpacing(10);
    m_cobrar = button(QStringLiteral("💵 Se le cobra al cliente"), "choice", this);
    m_cobrar->setObjectName(QStringLiteral("cobrarButton"));
    m_costo = button(QStringLiteral("📦 Es costo del negocio"), "choice", this);
    m_costo->setObjectName(QStringLiteral("costoButton"));
    modes->addWidget(m_cobrar, 1);
    modes->addWidget(m_costo, 1);
    body()->addLayout(modes);

    m_label = label(QString(), "label", this);
    m_label->setObjectName(QStringLiteral("precioEmpaqueTitle"));
    body()->addWidget(m_label);
    auto* price = new QHBoxLayout;
    price->setSpacing(8);
    price->addWidget(label(QStringLiteral("$"), "body", this));
    // The packaging price steps by 0.05 per arrow press.
    m_precio = numberBox(data.empaque.value().precio, 0.05, "precioEmpaqueEdit", this);
    m_precio->setFixedWidth(120);
    price->addWidget(m_precio);
    m_bs = label(QString(), "sub", this);
    m_bs->setObjectName(QStringLiteral("empaqueBsLabel"));
    m_bs->setWordWrap(false);
    price->addWidget(m_bs, 1);
    body()->addLayout(price);
    m_hint = label(QString(), "hint", this);
    m_hint->setObjectName(QStringLiteral("empaqueHintLabel"));
    body()->addWidget(m_hint);

    // Changing the mode keeps the price and stores the whole EmpaqueCfg, then restyles the buttons
    // and texts.
    auto choose = [this](const QString& modo) {
        m_data.empaque.set(withModo(m_data.empaque.value(), modo));
        refresh();
    };
    connect(m_cobrar, &QPushButton::clicked, this, [choose] { choose(QStringLiteral("cobrar")); });
    connect(m_costo, &QPushButton::clicked, this, [choose] { choose(QStringLiteral("costo")); });
    // Readable prices are stored and the card is refreshed, because the bolívar line is computed
    // from the price.
    connect(m_precio, &QLineEdit::textEdited, this, [this](const QString& text) {
        const auto n = numFromBox(text);
        if (!n)
            return;
        EmpaqueCfg e = m_data.empaque.value();
        e.precio = *n;
        m_data.empaque.set(std::move(e));
        refresh();
    });
    // The bolívar line also depends on the rate, so a rate change refreshes the card as well.
    connect(&data, &AppData::bcvChanged, this, &EmpaqueCard::refresh);
    refresh();
}

void EmpaqueCard::refresh()
{
    const EmpaqueCfg& e = m_data.empaque.value();
    // Each button's chosen look follows its own test: cobrar() for the green button, and the mode
    // text equal to "costo" for the amber one.
    const bool cobrar = e.cobrar(), costo = e.modo == QLatin1String("costo");
    auto look = [](QPushButton* b, bool chosen, const QColor& c) {
        QColor bg = c;
        bg.setAlpha(0x1A);
        // A chosen button gets coloured text and border with a fill at alpha 0x1A; an empty style
        // sheet returns the other button to the theme's look.
        b->setStyleSheet(chosen ? QStringLiteral("QPushButton { color: %1; border: 1px solid %1; background: %2; }")
                                      .arg(Theme::css(c), Theme::css(bg))
                                : QString());
        b->setProperty("chosen", chosen);
    };
    look(m_cobrar, cobrar, colors::GREEN);
    look(m_costo, costo, colors::AMBER);
    // The label, bolívar line and hint are all recomputed from the stored configuration.
    m_label->setText(empaqueLabel(e));
    m_bs->setText(empaqueBs(e, m_data.bcv()));
    m_hint->setText(empaqueHint(e));
}

} // namespace kelu
