#include "menu.h"

#include "model/bcv.h"
#include "model/money.h"
#include "plato_modal.h"
#include "ui/frame/app_data.h"
#include "ui/frame/flow_layout.h"
#include "ui/frame/icons.h"
#include "ui/frame/owner_lock.h"
#include "ui/frame/pin_card.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kelu {

namespace {
constexpr int kMinColumn = 250;
constexpr int kGap = 14;
} // namespace

Menu::Menu(AppData& data, OwnerLock& lock, QWidget* overlayHost, QWidget* parent)
    : QWidget(parent), m_data(data), m_lock(lock), m_overlayHost(overlayHost)
{
    setObjectName(QStringLiteral("menuScreen"));
    m_savedTimer.setSingleShot(true);
    m_savedTimer.setInterval(2200);
    connect(&m_savedTimer, &QTimer::timeout, this, [this] {
        m_state.nuevoId.reset();
        rebuild();
    });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(18);
    box->addWidget(new H(QStringLiteral("📖 Menú"),
                         QStringLiteral("Cada plato lleva su receta. KELU calcula solo el costo y la ganancia, y te "
                                        "avisa cuántos puedes preparar con lo que tienes."),
                         this));
    m_sections = new QWidget(this);
    m_sectionsBox = new QVBoxLayout(m_sections);
    m_sectionsBox->setContentsMargins(0, 0, 0, 0);
    m_sectionsBox->setSpacing(18);
    box->addWidget(m_sections);
    box->addStretch();
    rebuild();
}

void Menu::abrirCrear()
{
    openEditor(nullptr);
}

void Menu::abrirEditar(const Ptr<Plato>& plato)
{
    openEditor(plato);
}

void Menu::openEditor(Ptr<Plato> editando)
{
    const FinCfg fin = m_data.openFinanzas();
    auto* modal = new PlatoModal(m_data.ings.value(), m_data.platos.value(), std::move(editando),
                                 SemaforoCfg{fin.amarillo, fin.verde}, m_overlayHost);
    connect(modal, &PlatoModal::saved, this, [this](const Plato& plato, const Lista<Ingrediente>& nuevos) {
        const auto saved = m_state.guardarPlato(m_data.ings.value(), m_data.platos.value(), plato, nuevos);
        if (!nuevos.empty())
            m_data.ings.set(saved.ings);
        m_data.platos.set(saved.platos);
        m_savedTimer.start();
        rebuildLater();
    });
}

void Menu::rebuildLater()
{
    QMetaObject::invokeMethod(this, &Menu::rebuild, Qt::QueuedConnection);
}

void Menu::rebuild()
{
    setUpdatesEnabled(false);
    while (auto* item = m_sectionsBox->takeAt(0)) {
        if (auto* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_grids.clear();

    // The buttons beside the heading.
    auto* buttons = new QWidget(m_sections);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (m_lock.unlocked()) {
        auto* ver = button(m_state.verCostos ? QStringLiteral("👁 Ocultar costos") : QStringLiteral("👁 Mostrar costos"),
                           "ghost", buttons);
        ver->setObjectName(QStringLiteral("verCostosButton"));
        setTone(ver, m_state.verCostos ? "green" : "muted");
        connect(ver, &QPushButton::clicked, this, [this] {
            m_state.verCostos = !m_state.verCostos;
            rebuildLater();
        });
        row->addWidget(ver);
    } else {
        auto* ver = button(QStringLiteral("Ver costos y ganancias"), "ghost", buttons);
        ver->setObjectName(QStringLiteral("verCostosButton"));
        ver->setIcon(QIcon(iconPixmap(QStringLiteral("lock"), Theme::current().text2, 14, 2, devicePixelRatioF())));
        connect(ver, &QPushButton::clicked, this, [this] {
            auto* modal = new PinModal(m_lock, m_overlayHost);
            Q_UNUSED(modal);
        });
        row->addWidget(ver);
    }
    auto* generar = button(QStringLiteral("🖨️ Generar menú"), "secondary", buttons);
    generar->setObjectName(QStringLiteral("generarMenuButton"));
    generar->setEnabled(!m_data.platos.value().empty());
    connect(generar, &QPushButton::clicked, this, &Menu::generarMenu);
    row->addWidget(generar);
    auto* agregar = button(QStringLiteral("+ Agregar plato"), "primary", buttons);
    agregar->setObjectName(QStringLiteral("agregarPlatoButton"));
    connect(agregar, &QPushButton::clicked, this, &Menu::abrirCrear);
    row->addWidget(agregar);
    row->addStretch();
    m_sectionsBox->addWidget(buttons);

    for (const auto& [cat, dishes] : MenuState::sections(m_data.platos.value())) {
        auto* section = new QWidget(m_sections);
        section->setObjectName(QStringLiteral("seccionMenu"));
        auto* s = new QVBoxLayout(section);
        s->setContentsMargins(0, 0, 0, 0);
        s->setSpacing(10);
        auto* title = label(cat.toUpper(), "section", section);
        title->setObjectName(QStringLiteral("seccionLabel"));
        s->addWidget(title);
        auto* grid = new QGridLayout;
        grid->setSpacing(kGap);
        s->addLayout(grid);
        QList<QWidget*> cards;
        for (const auto& p : dishes)
            cards.append(makeCard(p));
        m_grids.append({grid, cards});
        m_sectionsBox->addWidget(section);
    }
    m_columns = 0;
    layoutGrids();
    setUpdatesEnabled(true);
}

void Menu::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutGrids();
}

void Menu::layoutGrids()
{
    const int columns = std::max(1, (width() + kGap) / (kMinColumn + kGap));
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (auto& [grid, cards] : m_grids) {
        for (auto* c : cards)
            grid->removeWidget(c);
        for (int i = 0; i < cards.size(); ++i)
            grid->addWidget(cards[i], i / columns, i % columns);
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
    }
}

QWidget* Menu::makeCard(const Ptr<Plato>& plato)
{
    const DishCard d = m_state.card(*plato, m_data.ings.value());
    auto* card = new Card(m_sections);
    card->setObjectName(QStringLiteral("platoCard"));
    card->setProperty("platoId", QVariant::fromValue<qlonglong>(plato->id));
    if (d.justSaved) {
        card->setProperty("saved", true);
        repolish(card);
    }
    if (d.dimmed) {
        auto* fade = new QGraphicsOpacityEffect(card);
        fade->setOpacity(0.65);
        card->setGraphicsEffect(fade);
    }
    auto* box = card->body();
    box->setContentsMargins(16, 14, 16, 12);
    auto* top = new QHBoxLayout;
    auto* emoji = label(plato->emoji, "h", card);
    emoji->setStyleSheet(QStringLiteral("font-size: 34px;"));
    top->addWidget(emoji);
    top->addStretch();
    auto* badge = new Badge(d.badge, QColor(QString::fromLatin1(d.badgeColor)), card);
    badge->setObjectName(QStringLiteral("disponibilidadBadge"));
    top->addWidget(badge, 0, Qt::AlignTop);
    box->addLayout(top);
    auto* name = label(plato->name, "h2", card);
    name->setObjectName(QStringLiteral("platoNameLabel"));
    box->addWidget(name);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(8);
    auto* price = label(QStringLiteral("$") + fmt(plato->price), "price", card);
    price->setObjectName(QStringLiteral("precioLabel"));
    priceRow->addWidget(price);
    auto* bs = label(QStringLiteral("Bs ") + fmt(plato->price * BCV()), "hint", card);
    bs->setObjectName(QStringLiteral("precioBsLabel"));
    bs->setWordWrap(false);
    priceRow->addWidget(bs, 0, Qt::AlignBottom);
    priceRow->addStretch();
    box->addLayout(priceRow);
    if (m_state.mostrarNum(m_lock.unlocked())) {
        auto* costRow = new QHBoxLayout;
        auto* cost = label(QStringLiteral("Costo $") + fmt(d.cost), "body", card);
        cost->setObjectName(QStringLiteral("costoLabel"));
        costRow->addWidget(cost);
        costRow->addStretch();
        auto* profit = label(QStringLiteral("Ganancia $") + fmt(d.margen) + QStringLiteral(" (") +
                                 QString::number(d.margPct) + QStringLiteral("%)"),
                             "body", card);
        profit->setObjectName(QStringLiteral("gananciaLabel"));
        setTone(profit, "green");
        costRow->addWidget(profit);
        box->addLayout(costRow);
    }
    if (!d.chips.isEmpty()) {
        auto* chips = new QWidget(card);
        auto* flow = new FlowLayout(chips);
        for (const auto& text : d.chips) {
            auto* chip = label(text, "chip", chips);
            chip->setObjectName(QStringLiteral("chipLabel"));
            chip->setWordWrap(false);
            flow->addWidget(chip);
        }
        box->addWidget(chips);
    }
    box->addStretch();
    auto* rule = new QFrame(card);
    rule->setProperty("rule", true);
    box->addWidget(rule);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    const std::int64_t id = plato->id;
    if (m_state.confirmDel && *m_state.confirmDel == id) {
        auto* ask = label(QStringLiteral("¿Eliminar este plato?"), "body", card);
        ask->setObjectName(QStringLiteral("confirmarLabel"));
        setTone(ask, "coral");
        footer->addWidget(ask, 1);
        auto* yes = button(QStringLiteral("Sí, eliminar"), "danger", card);
        yes->setObjectName(QStringLiteral("siEliminarButton"));
        connect(yes, &QPushButton::clicked, this, [this, id] {
            m_data.platos.set(m_state.eliminarPlato(m_data.platos.value(), id));
            rebuildLater();
        });
        footer->addWidget(yes);
        auto* no = button(QStringLiteral("No"), "ghost", card);
        no->setObjectName(QStringLiteral("noEliminarButton"));
        connect(no, &QPushButton::clicked, this, [this] {
            m_state.confirmDel.reset();
            rebuildLater();
        });
        footer->addWidget(no);
    } else {
        auto* edit = button(QStringLiteral("Editar"), "icon", card);
        edit->setObjectName(QStringLiteral("editarButton"));
        edit->setIcon(QIcon(iconPixmap(QStringLiteral("pencil"), Theme::current().text2, 14, 2, devicePixelRatioF())));
        connect(edit, &QPushButton::clicked, this, [this, plato] { abrirEditar(plato); });
        footer->addWidget(edit, 1);
        auto* del = button(QString(), "icon", card);
        del->setObjectName(QStringLiteral("eliminarButton"));
        del->setIcon(QIcon(iconPixmap(QStringLiteral("trash"), colors::CORAL, 14, 2, devicePixelRatioF())));
        connect(del, &QPushButton::clicked, this, [this, id] {
            m_state.confirmDel = id;
            rebuildLater();
        });
        footer->addWidget(del);
    }
    box->addLayout(footer);
    return card;
}

} // namespace kelu
