/*
 * Shows the home screen for the current business day, using figures the caller computes from that
 * date. refresh() rebuilds the whole content widget, but only when the day, the figures or the
 * rate differ from what is shown. A single-shot timer is re-armed after each firing to catch the
 * end of the business day. build() lays out the figure cards, the new-order card and the low-stock
 * card, in two columns or stacked when narrow.
 */
#include "home.h"

#include "model/bcv.h"
#include "model/clock.h"
#include "model/conteo.h"
#include "model/dia_negocio.h"
#include "model/money.h"
#include "theme.h"
#include "widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace kelu {

namespace {

// Builds a card with a small title, the value in the given colour, and a hint line under it.
Card* figureCard(const QString& title, const QString& value, const QString& sub, const QColor& color,
                 const QString& name, QWidget* parent)
{
    auto* card = new Card(parent);
    card->setObjectName(name);
    card->body()->setSpacing(4);
    card->body()->addWidget(label(title, "label", card));
    auto* v = label(value, "figure", card);
    v->setObjectName(QStringLiteral("valueLabel"));
    v->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    card->body()->addWidget(v);
    card->body()->addWidget(label(sub, "hint", card));
    return card;
}

// A small coral dot that pulses beside the low-stock title.
class PulseDot : public QWidget
{
public:
    explicit PulseDot(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(10, 10);
        // The opacity goes from 1.0 to 0.35 and back over 1400 ms, looping forever (-1), and each
        // value repaints the dot.
        auto* anim = new QVariantAnimation(this);
        anim->setStartValue(1.0);
        anim->setKeyValueAt(0.5, 0.35);
        anim->setEndValue(1.0);
        anim->setDuration(1400);
        anim->setLoopCount(-1);
        connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_opacity = v.toReal();
            update();
        });
        anim->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        p.setPen(Qt::NoPen);
        p.setBrush(colors::CORAL);
        // The one-pixel inset keeps the antialiased edge inside the 10 by 10 widget.
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

private:
    qreal m_opacity = 1;
};

} // namespace

Home::Home(Figures figures, std::function<int()> finDia, bool unlocked, bool narrow, QWidget* parent)
    : QWidget(parent), m_figures(std::move(figures)), m_finDia(std::move(finDia)), m_unlocked(unlocked),
      m_narrow(narrow), m_box(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("home"));
    m_box->setContentsMargins(0, 0, 0, 0);
    m_dateTimer.setSingleShot(true);
    // The screen is rebuilt only if the business day really changed; the single-shot timer is then
    // armed again whatever the outcome.
    connect(&m_dateTimer, &QTimer::timeout, this, [this] {
        if (hoyNegocio(m_finDia()) != m_date)
            refresh();
        watchDate();
    });
    refresh();
    watchDate();
}

// The figures may have changed while the screen was hidden; refresh() returns early when nothing
// differs.
void Home::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    refresh();
}

void Home::watchDate()
{
    // Wakes when the business day ends, and at least every minute in case the clock was changed.
    const int fin = m_finDia();
    // toEnd is the milliseconds until the next business day starts. Adding 1 wakes the timer just
    // past the boundary, and the clamp keeps the wait between 1 ms and 60000 ms. Example: 90 s to
    // go gives 60000, so the timer wakes in a minute and measures again; a clock moved past the
    // boundary gives 1.
    const qint64 toEnd = inicioDia(hoyNegocio(fin).addDays(1), fin) - Clock::nowMs();
    m_dateTimer.start(static_cast<int>(std::clamp<qint64>(toEnd + 1, 1, 60000)));
}

void Home::refresh()
{
    const QDate today = hoyNegocio(m_finDia());
    const HomeFigures f = m_figures(today);
    // A missing content widget forces the first build. The rate is compared too because the sales
    // card shows a bolívar amount computed with it.
    if (m_content && today == m_date && f == m_shown && BCV() == m_bcv)
        return;
    m_date = today;
    m_shown = f;
    m_bcv = BCV();
    // Updates are held off while the old content is swapped for the new, so no half-built frame is
    // painted.
    setUpdatesEnabled(false);
    retire(m_content);
    m_content = new QWidget(this);
    build(f);
    m_box->addWidget(m_content);
    m_content->show();
    setUpdatesEnabled(true);
}

void Home::build(const HomeFigures& f)
{
    QWidget* parent = m_content;
    auto* box = new QVBoxLayout(parent);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(18);
    box->addWidget(
        new H(QStringLiteral("👋 Buenas, chef"),
              QStringLiteral("Tu restaurante, en una sola pantalla. Toma comandas, controla mesas y mira "
                             "cómo bajan tus ingredientes solos."),
              parent));

    QList<Card*> figures;
    figures << figureCard(QStringLiteral("Ventas de hoy"), QStringLiteral("$") + fmt(f.ventasHoy),
                          QStringLiteral("Bs ") + fmt(f.ventasHoy * BCV()), colors::CORAL,
                          QStringLiteral("ventasCard"), parent);
    // The profit card appears only when unlocked, so there are three or four figure cards.
    if (m_unlocked)
        figures << figureCard(
            QStringLiteral("Ganancia"), QStringLiteral("$") + fmt(f.gananciaHoy),
            conteo(f.comandasHoy, QStringLiteral("comanda hoy"), QStringLiteral("comandas hoy")), colors::GREEN,
            QStringLiteral("gananciaCard"), parent);
    figures << figureCard(QStringLiteral("Platos vendidos"), QString::number(f.platosVendidos),
                          QStringLiteral("hoy"), colors::AMBER, QStringLiteral("platosCard"), parent);
    figures << figureCard(QStringLiteral("Mesas activas"),
                          QString::number(f.mesasActivas) + QLatin1Char('/') + QString::number(f.mesasTotal),
                          QStringLiteral("en uso"), colors::VIOLET, QStringLiteral("mesasCard"), parent);
    auto* grid = new QGridLayout;
    grid->setSpacing(14);
    // Narrow puts two cards per row, while wide puts all of them on one row. Example: three cards
    // when narrow go to (0,0), (0,1) and (1,0).
    const int perRow = m_narrow ? 2 : static_cast<int>(figures.size());
    for (int i = 0; i < figures.size(); ++i)
        grid->addWidget(figures[i], i / perRow, i % perRow);
    box->addLayout(grid);

    auto* pair = new QGridLayout;
    pair->setSpacing(14);
    auto* nueva = new Card(parent);
    nueva->setObjectName(QStringLiteral("nuevaCard"));
    nueva->body()->setSpacing(10);
    nueva->body()->addWidget(label(QStringLiteral("Empieza una comanda 🧾"), "h2", nueva));
    nueva->body()->addWidget(
        label(QStringLiteral("Elige los platos y cobra. Al cobrar, los ingredientes de cada "
                             "receta se descuentan automáticamente del inventario."),
              "body", nueva));
    nueva->body()->addStretch();
    auto* go = button(QStringLiteral("+ Nueva comanda"), "primary", nueva);
    go->setObjectName(QStringLiteral("nuevaComandaButton"));
    nueva->body()->addWidget(go);
    connect(go, &QPushButton::clicked, this, &Home::nuevaComanda);

    auto* bajos = new Card(parent);
    bajos->setObjectName(QStringLiteral("bajosCard"));
    bajos->body()->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(label(QStringLiteral("Ingredientes por agotarse"), "h2", bajos));
    // The alert look and the pulsing dot appear only when some ingredient is low.
    if (!f.bajos.isEmpty()) {
        bajos->setAlert(true);
        titleRow->addWidget(new PulseDot(bajos));
    }
    titleRow->addStretch();
    bajos->body()->addLayout(titleRow);
    if (f.bajos.isEmpty()) {
        auto* ok = label(QStringLiteral("Todo en orden ✓ Ninguno está bajo."), "good", bajos);
        ok->setObjectName(QStringLiteral("todoEnOrdenLabel"));
        bajos->body()->addWidget(ok);
    } else {
        // At most the first four low ingredients are listed; the inventory button leads to the
        // rest.
        for (int i = 0; i < std::min<qsizetype>(4, f.bajos.size()); ++i) {
            const auto& ing = *f.bajos[i];
            auto* row = new QHBoxLayout;
            auto* name = label(ing.emoji + QStringLiteral("  ") + ing.name, "body", bajos);
            name->setObjectName(QStringLiteral("bajoLabel"));
            name->setWordWrap(false);
            row->addWidget(name, 1);
            row->addWidget(new Badge(fmt(ing.stock) + QLatin1Char(' ') + ing.unit, colors::CORAL, bajos));
            bajos->body()->addLayout(row);
        }
        auto* ver = button(QStringLiteral("Ver inventario →"), "secondary", bajos);
        ver->setObjectName(QStringLiteral("verInventarioButton"));
        bajos->body()->addWidget(ver);
        connect(ver, &QPushButton::clicked, this, &Home::verInventario);
    }
    bajos->body()->addStretch();
    pair->addWidget(nueva, 0, 0);
    // When narrow, the low-stock card goes under the new-order card and the second column gets no
    // stretch; otherwise the two cards share the width equally.
    pair->addWidget(bajos, m_narrow ? 1 : 0, m_narrow ? 0 : 1);
    pair->setColumnStretch(0, 1);
    pair->setColumnStretch(1, m_narrow ? 0 : 1);
    box->addLayout(pair);
    box->addStretch();
}

} // namespace kelu
