/*
 * The ingredient inventory screen. It has a search field with a clear button, a count line, a card
 * for "no results" or an empty inventory, and a card holding IngredientRows. InventarioState holds
 * the query and the one row being restocked. applyFilter redraws every visibility and text from
 * that state. A restock builds a new list through the state and hands it to m_replace. The screen
 * reads the ingredients only through the m_ings reference, and it refilters when datosCambiados
 * reports the ings key.
 */
#include "inventario.h"

#include "store/key_catalog.h"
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
    // Hidden until the query is non-empty; applyFilter keeps this in step.
    m_clear->hide();
    searchRow->addWidget(m_clear);
    box->addLayout(searchRow);
    m_count = label(QString(), "hint", this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_count->hide();
    box->addWidget(m_count);

    // Kept as a Card locally only to reach body(); the member holds it as a plain widget.
    auto* noResults = new Card(this);
    m_noResults = noResults;
    m_noResults->setObjectName(QStringLiteral("sinResultadosCard"));
    auto* mark = label(QStringLiteral("🔍"), "h", noResults);
    mark->setAlignment(Qt::AlignCenter);
    noResults->body()->addWidget(mark);
    m_noResultsTitle = label(QStringLiteral("Sin resultados"), "h2", noResults);
    m_noResultsTitle->setObjectName(QStringLiteral("sinResultadosTitleLabel"));
    m_noResultsTitle->setAlignment(Qt::AlignCenter);
    noResults->body()->addWidget(m_noResultsTitle);
    m_noResultsLine = label(QString(), "sub", noResults);
    m_noResultsLine->setObjectName(QStringLiteral("sinResultadosLabel"));
    m_noResultsLine->setAlignment(Qt::AlignCenter);
    noResults->body()->addWidget(m_noResultsLine);
    box->addWidget(m_noResults);

    auto* list = new Card(this);
    list->body()->setContentsMargins(6, 4, 6, 4);
    m_list = list;
    // The rows read the same list reference as the screen, so the indices that applyFilter passes
    // to them match.
    m_rows = new IngredientRows(m_ings, list);
    list->body()->addWidget(m_rows);
    connect(m_rows, &IngredientRows::reponer, this, &Inventario::openRow);
    // Closing a row is an open request with an empty id, which openRow treats as close.
    connect(m_rows, &IngredientRows::cerrar, this, [this] { openRow(QString()); });
    connect(m_rows, &IngredientRows::sumar, this, &Inventario::restock);
    box->addWidget(m_list);
    box->addStretch();

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_state.setQuery(t);
        applyFilter();
    });
    // Clearing the field emits textChanged, so the query reset and the refilter go through the
    // same lambda as typing.
    connect(m_clear, &QPushButton::clicked, m_search, &QLineEdit::clear);
    // Sets the first visibility of the card, count line and clear button before anything is typed.
    applyFilter();
}

void Inventario::openRow(const QString& id)
{
    // An empty id closes the restock row; any other id opens that row. At most one row is open at
    // a time, because only one id is held.
    if (id.isEmpty())
        m_state.closeRestock();
    else
        m_state.openRestock(id);
    m_rows->setAdding(m_state.adding());
}

void Inventario::restock(const QString& id, double qty)
{
    // Works on a copy of the list. For example, with a stock of 2 and a qty of 5, the copy holds
    // 7. The list passed to m_replace is the only way the change leaves this screen.
    Lista<Ingrediente> next = m_state.reabastecer(m_ings, id, qty);
    m_replace(std::move(next));
    // reabastecer has already cleared the state's open row; this call also tells the rows about
    // it.
    openRow(QString());
}

void Inventario::datosCambiados(const QStringList& claves)
{
    // Changes to other keys leave the screen as it is.
    if (!claves.contains(keys::ings))
        return;
    // A row being restocked that is gone elsewhere closes.
    const QString adding = m_state.adding();
    // Looks for the open id in the list as it stands after the change.
    if (!adding.isEmpty() &&
        std::none_of(m_ings.begin(), m_ings.end(), [&adding](const auto& i) { return i->id == adding; }))
        openRow(QString());
    // Keeps the typed query and reapplies it to the changed list.
    applyFilter();
}

void Inventario::applyFilter()
{
    const QList<int> shown = m_state.shown(m_ings);
    m_rows->setShown(shown);
    const bool any = !shown.isEmpty();
    m_list->setVisible(any);
    m_noResults->setVisible(!any);
    // An empty inventory and a search with no match share one card. With no ingredients at all,
    // the title and line explain where ingredients come from instead of naming the query.
    const bool none = m_ings.empty();
    m_noResultsTitle->setText(none ? InventarioState::sinIngredientesTitle() : QStringLiteral("Sin resultados"));
    m_noResultsLine->setText(none ? InventarioState::sinIngredientesLine() : m_state.noResultsLine());
    m_clear->setVisible(!m_state.query().isEmpty());
    // For example, a query matching 3 of 17 ingredients reads "3 de 17 ingredientes".
    m_count->setText(m_state.countLine(static_cast<int>(shown.size()), static_cast<int>(m_ings.size())));
    // The clear button and the count line both depend on the raw query, so text made only of
    // spaces still shows them.
    m_count->setVisible(!m_state.query().isEmpty());
}

} // namespace kelu
