#include "inventario.h"

#include "model/money.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelu {

Inventario::Inventario(const Lista<Ingrediente>& ings, std::function<void(Lista<Ingrediente>)> replace,
                       QWidget* parent)
    : QWidget(parent), m_ings(ings), m_replace(std::move(replace))
{
    setObjectName(QStringLiteral("inventarioScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    box->addWidget(new H(QStringLiteral("🥘 Ingredientes"),
                         QStringLiteral("Estos son los insumos reales de tu cocina. Cada venta los descuenta según la "
                                        "receta del plato; aquí los repones."),
                         this));

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(label(QStringLiteral("🔍"), "body", this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("buscarEdit"));
    m_search->setPlaceholderText(QStringLiteral("Buscar ingrediente por nombre…"));
    searchRow->addWidget(m_search, 1);
    m_clear = button(QStringLiteral("✕"), "ghost", this);
    m_clear->setObjectName(QStringLiteral("limpiarButton"));
    m_clear->hide();
    searchRow->addWidget(m_clear);
    box->addLayout(searchRow);
    m_count = label(QString(), "hint", this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_count->hide();
    box->addWidget(m_count);

    auto* noResults = new Card(this);
    m_noResults = noResults;
    m_noResults->setObjectName(QStringLiteral("sinResultadosCard"));
    auto* mark = label(QStringLiteral("🔍"), "h", noResults);
    mark->setAlignment(Qt::AlignCenter);
    noResults->body()->addWidget(mark);
    auto* title = label(QStringLiteral("Sin resultados"), "h2", noResults);
    title->setAlignment(Qt::AlignCenter);
    noResults->body()->addWidget(title);
    m_noResultsLine = label(QString(), "sub", noResults);
    m_noResultsLine->setObjectName(QStringLiteral("sinResultadosLabel"));
    m_noResultsLine->setAlignment(Qt::AlignCenter);
    noResults->body()->addWidget(m_noResultsLine);
    box->addWidget(m_noResults);

    auto* list = new Card(this);
    list->body()->setContentsMargins(8, 6, 8, 6);
    list->body()->setSpacing(0);
    m_list = list;
    m_listBox = list->body();
    for (const auto& ing : m_ings) {
        Row row = makeRow(*ing);
        m_listBox->addWidget(row.widget);
        m_rows.insert(ing->id, row);
    }
    box->addWidget(m_list);
    box->addStretch();

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_state.setQuery(t);
        applyFilter();
    });
    connect(m_clear, &QPushButton::clicked, m_search, &QLineEdit::clear);
    applyFilter();
}

Inventario::Row Inventario::makeRow(const Ingrediente& ing)
{
    Row r{};
    r.widget = new QWidget(m_list);
    r.widget->setObjectName(QStringLiteral("ingRow"));
    r.widget->setProperty("ingId", ing.id);
    auto* row = new QHBoxLayout(r.widget);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* emoji = label(ing.emoji, "emoji", r.widget);
    emoji->setFixedWidth(34);
    row->addWidget(emoji);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = label(ing.name, "body", r.widget);
    name->setObjectName(QStringLiteral("ingNameLabel"));
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    names->addWidget(name);
    names->addWidget(label(QStringLiteral("$") + fmt(ing.cost) + QStringLiteral(" / ") + ing.unit, "hint", r.widget));
    row->addLayout(names, 1);

    auto* stockCol = new QVBoxLayout;
    stockCol->setSpacing(0);
    auto* stockRow = new QHBoxLayout;
    stockRow->setSpacing(4);
    stockRow->addStretch();
    r.stock = label(QString(), "h2", r.widget);
    r.stock->setObjectName(QStringLiteral("stockLabel"));
    stockRow->addWidget(r.stock);
    r.unit = label(ing.unit, "hint", r.widget);
    stockRow->addWidget(r.unit, 0, Qt::AlignBottom);
    stockCol->addLayout(stockRow);
    r.low = label(QStringLiteral("● bajo"), "body", r.widget);
    setTone(r.low, "coral");
    r.low->setObjectName(QStringLiteral("bajoLabel"));
    r.low->setAlignment(Qt::AlignRight);
    stockCol->addWidget(r.low);
    row->addLayout(stockCol);

    r.closed = button(QStringLiteral("Reponer"), "accent", r.widget);
    r.closed->setObjectName(QStringLiteral("reponerButton"));
    row->addWidget(r.closed);
    r.open = new QWidget(r.widget);
    auto* amounts = new QHBoxLayout(r.open);
    amounts->setContentsMargins(0, 0, 0, 0);
    amounts->setSpacing(6);
    const QString id = ing.id;
    for (const int a : InventarioState::quickAmounts(ing.unit)) {
        auto* b = button(QStringLiteral("+") + QString::number(a), "tint", r.open);
        b->setObjectName(QStringLiteral("mas%1Button").arg(a));
        connect(b, &QPushButton::clicked, this, [this, id, a] { restock(id, a); });
        amounts->addWidget(b);
    }
    auto* close = button(QStringLiteral("✕"), "ghost", r.open);
    close->setObjectName(QStringLiteral("cerrarReponerButton"));
    connect(close, &QPushButton::clicked, this, [this] { openRow(QString()); });
    amounts->addWidget(close);
    row->addWidget(r.open);
    r.open->hide();
    connect(static_cast<QPushButton*>(r.closed), &QPushButton::clicked, this, [this, id] { openRow(id); });
    refreshRow(r, ing);
    return r;
}

void Inventario::refreshRow(Row& row, const Ingrediente& ing)
{
    row.stock->setText(fmt(ing.stock));
    const bool low = isLow(ing);
    setTone(row.stock, low ? "coral" : "");
    row.low->setVisible(low);
}

void Inventario::openRow(const QString& id)
{
    if (id.isEmpty())
        m_state.closeRestock();
    else
        m_state.openRestock(id);
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        const bool open = it.key() == m_state.adding();
        it->open->setVisible(open);
        it->closed->setVisible(!open);
    }
}

void Inventario::restock(const QString& id, double qty)
{
    Lista<Ingrediente> next = m_state.reabastecer(m_ings, id, qty);
    m_replace(std::move(next));
    for (const auto& ing : m_ings)
        if (ing->id == id)
            if (auto it = m_rows.find(id); it != m_rows.end())
                refreshRow(*it, *ing);
    openRow(QString());
}

void Inventario::applyFilter()
{
    const QList<int> shown = m_state.shown(m_ings);
    QSet<QString> visible;
    for (const int i : shown)
        visible.insert(m_ings[static_cast<std::size_t>(i)]->id);
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        it->widget->setVisible(visible.contains(it.key()));
    const bool any = !shown.isEmpty();
    m_list->setVisible(any);
    m_noResults->setVisible(!any);
    m_noResultsLine->setText(m_state.noResultsLine());
    m_clear->setVisible(!m_state.query().isEmpty());
    m_count->setText(m_state.countLine(static_cast<int>(shown.size()), static_cast<int>(m_ings.size())));
    m_count->setVisible(!m_state.query().isEmpty());
}

} // namespace kelu
