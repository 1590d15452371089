/*
 * Builds the goals section: fixed monthly costs, break-even, a profit goal and the price
 * traffic-light thresholds, as four cards in one column when narrow or in a two-by-two grid
 * otherwise. Every figure and text comes from the MetasState in m_state; the widgets only feed it
 * input and show what it returns. Changed settings go through storeFin, which writes them to
 * AppData. Fixed-cost additions and removals are written with setGastosFijos and then read back
 * into m_state.fijos. After each change refresh re-reads m_state and sets every label, visibility
 * and the bar; setEntradas is how new report inputs reach the section.
 */
#include "seccion_metas.h"

#include "model/clock.h"
#include "model/money.h"
#include "ui/frame/app_data.h"
#include "ui/frame/number_field.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelu {

namespace {
const QColor GOLD{0xC6, 0x97, 0x49};

QLabel* colored(const QString& text, const char* role, const QColor& c, QWidget* parent)
{
    auto* l = label(text, role, parent);
    // A per-label style sheet sets this color in place of the one the role would give.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
    return l;
}

QLineEdit* field(const QString& name, const QString& placeholder, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(placeholder);
    return e;
}

// The section's number boxes keep whatever is typed: the figures read it as they are told to, and
// a text that reads no number is never marked or refused.
QLineEdit* numberBox(const QString& name, const QString& placeholder, QWidget* parent)
{
    auto* e = field(name, placeholder, parent);
    // This is only an input-method hint: there is no validator, so any text stays in the box.
    e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return e;
}

QHBoxLayout* header(QWidget* title, QWidget* parent)
{
    // The row layout is created without a parent; the caller adds it to a card's body.
    Q_UNUSED(parent)
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(title);
    row->addStretch();
    return row;
}
} // namespace

// The break-even bar: filled to the coverage, green once covered.
class Progreso : public QWidget
{
public:
    explicit Progreso(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("coberturaBar"));
        setFixedHeight(12);
    }
    // Stores the values and schedules a repaint; nothing is clamped here.
    void set(int pct, bool cubierto)
    {
        m_pct = pct;
        m_cubierto = cubierto;
        update();
    }
    int pct() const { return m_pct; }
    bool cubierto() const { return m_cubierto; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Tokens& t = Theme::current();
        p.setPen(Qt::NoPen);
        p.setBrush(t.surface2);
        // The track fills the whole widget, and the fill is drawn over it from the left.
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        if (m_pct > 0) {
            p.setBrush(m_cubierto ? t.green : t.accent);
            // The fill is proportional to pct with a 12 px minimum, so a small nonzero coverage
            // still shows. Example: at 300 px wide, 40% draws 120 px and 2% draws 12 instead of 6.
            p.drawRoundedRect(QRectF(0, 0, std::max(12.0, width() * m_pct / 100.0), height()), 6, 6);
        }
    }

private:
    int m_pct = 0;
    bool m_cubierto = false;
};

SeccionMetas::SeccionMetas(AppData& data, bool narrow, QWidget* parent) : QWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("seccionMetas"));
    // The state is seeded from stored data before any widget is built, because box texts such as
    // the thresholds below read it.
    m_state.fijos = data.openGastosFijos();
    m_state.fin = data.openFinanzas();

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 10, 0, 0);
    box->setSpacing(14);
    box->addWidget(label(QStringLiteral("🎯 Punto de equilibrio y metas"), "h", this));

    // Fixed costs.
    auto* fijos = new Card(this);
    fijos->setObjectName(QStringLiteral("fijosCard"));
    auto* fh = header(label(QStringLiteral("📌 Costos fijos mensuales"), "h2", fijos), fijos);
    m_total = new Badge(QString(), GOLD, fijos);
    m_total->setObjectName(QStringLiteral("totalFijosLabel"));
    fh->addWidget(m_total);
    fijos->body()->addLayout(fh);
    m_fijosBox = new QVBoxLayout;
    m_fijosBox->setSpacing(6);
    fijos->body()->addLayout(m_fijosBox);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(4);
    form->addWidget(label(QStringLiteral("Nuevo costo fijo"), "label", fijos), 0, 0);
    form->addWidget(label(QStringLiteral("Monto"), "label", fijos), 0, 1);
    m_desc = field(QStringLiteral("fijoDescEdit"), QStringLiteral("Ej: Alquiler del local"), fijos);
    m_monto = numberBox(QStringLiteral("fijoMontoEdit"), QStringLiteral("0"), fijos);
    m_monto->setMaximumWidth(120);
    auto* agregar = button(QStringLiteral("＋ Agregar"), "accent", fijos);
    agregar->setObjectName(QStringLiteral("agregarFijoButton"));
    form->addWidget(m_desc, 1, 0);
    form->addWidget(m_monto, 1, 1);
    form->addWidget(agregar, 1, 2);
    form->addWidget(new LecturaAviso({m_monto}, fijos), 2, 0, 1, 3);
    form->setColumnStretch(0, 1);
    fijos->body()->addSpacing(6);
    fijos->body()->addLayout(form);
    // agregar returns the new list, or nothing when the input is refused, in which case the boxes
    // keep their text. The list is read back from AppData so the state matches what was stored.
    // Rows are rebuilt before refresh updates the total badge.
    auto add = [this] {
        if (auto next = m_state.agregar(m_desc->text(), m_monto->text(), Clock::nowMs())) {
            m_data.setGastosFijos(*next);
            m_state.fijos = m_data.gastosFijos();
            m_desc->clear();
            m_monto->clear();
            rebuildFijos();
            refresh();
        }
    };
    // The button and Enter in either box all run the same add.
    connect(agregar, &QPushButton::clicked, this, add);
    connect(m_desc, &QLineEdit::returnPressed, this, add);
    connect(m_monto, &QLineEdit::returnPressed, this, add);

    // Break-even.
    auto* pe = new Card(this);
    pe->setObjectName(QStringLiteral("equilibrioCard"));
    auto* ph = header(label(QStringLiteral("⚖️ Punto de equilibrio"), "h2", pe), pe);
    ph->addWidget(label(QStringLiteral("Margen"), "label", pe));
    m_margen = numberBox(QStringLiteral("margenEdit"), QString(), pe);
    m_margen->setFixedWidth(64);
    m_margen->setAlignment(Qt::AlignRight);
    ph->addWidget(m_margen);
    ph->addWidget(label(QStringLiteral("%"), "body", pe));
    m_usarReal = button(QString(), "ghost", pe);
    m_usarReal->setObjectName(QStringLiteral("usarRealButton"));
    ph->addWidget(m_usarReal);
    pe->body()->addLayout(ph);
    // This label, the bad-margin label and the break-even figures are three bodies of the card;
    // refresh shows only the one named by cuerpo().
    m_sinMargen = label(QStringLiteral("Aún no hay ventas suficientes para calcular tu margen real. Escribe tu margen "
                                       "estimado (%) arriba para ver tu punto de equilibrio."),
                        "sub", pe);
    m_sinMargen->setObjectName(QStringLiteral("sinMargenLabel"));
    pe->body()->addWidget(m_sinMargen);
    m_margenMalo = colored(QStringLiteral("El margen debe ser mayor que 0% para tener punto de equilibrio."), "body",
                           colors::RED, pe);
    m_margenMalo->setObjectName(QStringLiteral("margenMaloLabel"));
    pe->body()->addWidget(m_margenMalo);
    m_equilibrio = new QWidget(pe);
    auto* eq = new QVBoxLayout(m_equilibrio);
    eq->setContentsMargins(0, 0, 0, 0);
    eq->setSpacing(6);
    auto* peRow = new QHBoxLayout;
    peRow->setSpacing(6);
    m_pe = label(QString(), "figure", m_equilibrio);
    m_pe->setObjectName(QStringLiteral("peLabel"));
    m_pe->setWordWrap(false); // a figure on one line, as wide as it is
    m_peBs = label(QString(), "sub", m_equilibrio);
    m_peBs->setObjectName(QStringLiteral("peBsLabel"));
    peRow->addWidget(m_pe);
    peRow->addWidget(m_peBs, 0, Qt::AlignBottom);
    peRow->addStretch();
    eq->addLayout(peRow);
    eq->addWidget(label(QStringLiteral("Vender esto al mes cubre tus costos (ni ganas ni pierdes)."), "sub",
                        m_equilibrio));
    m_barra = new Progreso(m_equilibrio);
    eq->addWidget(m_barra);
    m_progreso = label(QString(), "body", m_equilibrio);
    m_progreso->setObjectName(QStringLiteral("progresoLabel"));
    eq->addWidget(m_progreso);
    pe->body()->addWidget(m_equilibrio);
    pe->body()->addStretch();

    // textEdited fires only on user edits, not on setText, so refilling the box here does not run
    // this handler again. Emptying the box stores the margin with no entry; the box then shows the
    // real margin, selected so the next keystroke replaces it.
    connect(m_margen, &QLineEdit::textEdited, this, [this](const QString& text) {
        storeFin(m_state.conMargen(text));
        if (text.isEmpty()) {
            // Back on the real margin, which the box shows again, ready to be typed over.
            m_margen->setText(m_state.margenBox());
            m_margen->selectAll();
        }
        refresh();
    });
    // Drops the typed margin and shows the value margenBox now gives.
    connect(m_usarReal, &QPushButton::clicked, this, [this] {
        storeFin(m_state.usarReal());
        m_margen->setText(m_state.margenBox());
        refresh();
    });

    // Goal.
    auto* meta = new Card(this);
    meta->setObjectName(QStringLiteral("metaCard"));
    meta->body()->addWidget(label(QStringLiteral("💰 ¿Cuánto quieres ganar?"), "h2", meta));
    meta->body()->addWidget(label(QStringLiteral("Ganancia que quieres al mes ($)"), "label", meta));
    m_meta = numberBox(QStringLiteral("metaEdit"), QStringLiteral("Ej: 500"), meta);
    meta->body()->addWidget(m_meta);
    meta->body()->addWidget(new LecturaAviso({m_meta}, meta));
    m_metaFiguras = new QWidget(meta);
    auto* mf = new QHBoxLayout(m_metaFiguras);
    mf->setContentsMargins(0, 6, 0, 0);
    mf->setSpacing(12);
    // Builds a title and value column. title is written through the reference, which is how
    // m_diariaTitulo gets set. An invalid color, as from {}, gives a plain figure label.
    auto figure = [this](QLabel*& title, QLabel*& value, const QString& t, const QString& name, const QColor& c) {
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        title = label(t, "label", m_metaFiguras);
        value = c.isValid() ? colored(QString(), "figure", c, m_metaFiguras) : label(QString(), "figure", m_metaFiguras);
        value->setObjectName(name);
        col->addWidget(title);
        col->addWidget(value);
        return col;
    };
    // Receives the first column's title, which nothing needs afterwards.
    QLabel* nt = nullptr;
    mf->addLayout(figure(nt, m_ventasNec, QStringLiteral("Debes vender al mes"), QStringLiteral("ventasNecLabel"), {}),
                  1);
    mf->addLayout(figure(m_diariaTitulo, m_diaria, QString(), QStringLiteral("metaDiariaLabel"),
                         Theme::current().accent),
                  1);
    meta->body()->addWidget(m_metaFiguras);
    m_metaHint = label(QStringLiteral("Primero define tu margen (arriba) para calcular la meta."), "sub", meta);
    m_metaHint->setObjectName(QStringLiteral("metaHintLabel"));
    meta->body()->addWidget(m_metaHint);
    meta->body()->addStretch();
    // textChanged also fires on programmatic changes. The goal is kept only in m_state; nothing
    // here writes it to AppData.
    connect(m_meta, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.meta = text;
        refresh();
    });

    // Traffic light.
    auto* sem = new Card(this);
    sem->setObjectName(QStringLiteral("semaforoCard"));
    sem->body()->addWidget(label(QStringLiteral("🚦 Semáforo de precios"), "h2", sem));
    sem->body()->addWidget(
        label(QStringLiteral("Umbrales de margen bruto para el chip al ponerle precio a un producto."), "sub", sem));
    auto* th = new QGridLayout;
    th->setHorizontalSpacing(12);
    th->setVerticalSpacing(4);
    th->addWidget(label(QStringLiteral("🟡 Amarillo desde"), "label", sem), 0, 0);
    th->addWidget(label(QStringLiteral("🟢 Verde desde"), "label", sem), 0, 1);
    m_amarillo = numberBox(QStringLiteral("amarilloEdit"), QString(), sem);
    m_verde = numberBox(QStringLiteral("verdeEdit"), QString(), sem);
    // The thresholds are written into their boxes only here; later edits are stored but the boxes
    // are never rewritten.
    m_amarillo->setText(thresholdText(m_state.fin.amarillo));
    m_verde->setText(thresholdText(m_state.fin.verde));
    th->addWidget(m_amarillo, 1, 0);
    th->addWidget(m_verde, 1, 1);
    sem->body()->addLayout(th);
    m_leyenda = label(QString(), "body", sem);
    m_leyenda->setObjectName(QStringLiteral("leyendaLabel"));
    sem->body()->addWidget(m_leyenda);
    sem->body()->addStretch();
    // Each keystroke in either threshold box is stored at once, whatever the text reads.
    connect(m_amarillo, &QLineEdit::textEdited, this, [this](const QString& text) {
        storeFin(m_state.conAmarillo(text));
        refresh();
    });
    connect(m_verde, &QLineEdit::textEdited, this, [this](const QString& text) {
        storeFin(m_state.conVerde(text));
        refresh();
    });

    auto* grid = new QGridLayout;
    grid->setSpacing(14);
    if (narrow) {
        grid->addWidget(fijos, 0, 0);
        grid->addWidget(pe, 1, 0);
        grid->addWidget(meta, 2, 0);
        grid->addWidget(sem, 3, 0);
    } else {
        grid->addWidget(fijos, 0, 0);
        grid->addWidget(pe, 0, 1);
        grid->addWidget(meta, 1, 0);
        grid->addWidget(sem, 1, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
    box->addLayout(grid);

    // Rows come first, then the margin box text, then refresh, so the first paint matches the
    // stored state.
    rebuildFijos();
    m_margen->setText(m_state.margenBox());
    refresh();
}

void SeccionMetas::setEntradas(const MetasState::Entradas& in)
{
    m_state.in = in;
    // The margin box follows the new figures only when the user has not typed a margin and is not
    // editing the box, so typing is never overwritten.
    if (!m_state.overridden() && !m_margen->hasFocus())
        m_margen->setText(m_state.margenBox());
    refresh();
}

void SeccionMetas::storeFin(FinCfg cfg)
{
    // The state is updated first so that the refresh that follows sees the stored settings.
    m_state.fin = std::move(cfg);
    m_data.setFinanzas(m_state.fin);
}

void SeccionMetas::rebuildFijos()
{
    // Every call drops all rows and rebuilds them from m_state.fijos, including rows that were
    // asking for confirmation.
    clearLayout(m_fijosBox);
    for (const auto& g : m_state.fijos) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("fijoRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(8);
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        auto* desc = label(g->desc, "body", row);
        // Plain text so a description containing markup shows literally.
        desc->setTextFormat(Qt::PlainText);
        desc->setStyleSheet(QStringLiteral("font-weight: 700;"));
        text->addWidget(desc);
        text->addWidget(label(QStringLiteral("$") + fmt(g->monto) + QStringLiteral(" cada mes"), "hint", row));
        h->addLayout(text, 1);
        const std::int64_t id = g->id;
        // m_confirmar holds the id of the one row showing the confirmation question; every other
        // row shows its × button.
        if (m_confirmar == id) {
            h->addWidget(label(QStringLiteral("¿Quitar este costo fijo?"), "body", row));
            auto* si = button(QStringLiteral("Sí, quitar"), "danger", row);
            si->setObjectName(QStringLiteral("siQuitarButton"));
            auto* no = button(QStringLiteral("No"), "ghost", row);
            no->setObjectName(QStringLiteral("noQuitarButton"));
            h->addWidget(si);
            h->addWidget(no);
            // Removes the cost through quitar, stores the result, reads it back and clears the
            // confirmation before rebuilding.
            connect(si, &QPushButton::clicked, this, [this, id] {
                m_data.setGastosFijos(m_state.quitar(id));
                m_state.fijos = m_data.gastosFijos();
                m_confirmar.reset();
                rebuildFijos();
                refresh();
            });
            // Cancelling changes no figure, so only the rows are rebuilt and refresh is not
            // called.
            connect(no, &QPushButton::clicked, this, [this] {
                m_confirmar.reset();
                rebuildFijos();
            });
        } else {
            auto* x = button(QStringLiteral("×"), "ghost", row);
            x->setObjectName(QStringLiteral("quitarFijoButton"));
            x->setStyleSheet(QStringLiteral("color: #E5484D; font-size: 18px; font-weight: 700; border: none; "
                                            "padding: 2px 10px;"));
            x->setToolTip(QStringLiteral("Quitar"));
            h->addWidget(x);
            // The × only asks for confirmation; nothing is removed yet.
            connect(x, &QPushButton::clicked, this, [this, id] {
                m_confirmar = id;
                rebuildFijos();
            });
        }
        m_fijosBox->addWidget(row);
    }
}

void SeccionMetas::refresh()
{
    const MetasState& s = m_state;
    m_total->setText(s.totalBadge());

    m_usarReal->setText(s.usarRealText());
    m_usarReal->setVisible(s.overridden());
    const auto cuerpo = s.cuerpo();
    m_sinMargen->setVisible(cuerpo == MetasState::Cuerpo::SinMargen);
    m_margenMalo->setVisible(cuerpo == MetasState::Cuerpo::MargenMalo);
    m_equilibrio->setVisible(cuerpo == MetasState::Cuerpo::Equilibrio);
    // Without a break-even figure these labels keep their last texts, but their container is
    // hidden by cuerpo() above.
    if (const auto pe = s.pe()) {
        m_pe->setText(QStringLiteral("$") + fmt(*pe));
        // The bolívar figure is the break-even amount times the bcv rate from the inputs.
        m_peBs->setText(QStringLiteral(" /mes · Bs ") + fmt(*pe * s.in.bcv));
        m_barra->set(s.cobertura(), s.cubierto());
        m_progreso->setText(s.progresoText());
        // A changed role property takes effect in the style sheet only after repolish.
        m_progreso->setProperty("role", s.cubierto() ? QStringLiteral("good") : QStringLiteral("body"));
        repolish(m_progreso);
    }

    const auto nec = s.ventasNec();
    m_metaFiguras->setVisible(nec.has_value());
    if (nec) {
        m_ventasNec->setText(QStringLiteral("$") + fmt(*nec));
        m_diariaTitulo->setText(QStringLiteral("Meta diaria (") + QString::number(s.in.diasMes) +
                                QStringLiteral(" días)"));
        // A missing daily goal shows as $0 while the needed-sales figure exists.
        m_diaria->setText(QStringLiteral("$") + fmt(s.metaDiaria().value_or(0)));
    }
    // The hint asking for a margin shows whenever mUsado has no value.
    m_metaHint->setVisible(!s.mUsado().has_value());

    // The legend text is reset on every refresh, so it follows the latest thresholds.
    m_leyenda->setText(s.leyenda());
}

} // namespace kelu
