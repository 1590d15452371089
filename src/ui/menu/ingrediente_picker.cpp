/*
 * A widget with two faces for choosing one ingredient. The first is a chip that shows the current
 * choice beside a "Cambiar" mark. The second is a search field above a scrolling list of
 * ingredient buttons, ending with "Nuevo ingrediente…". m_state decides which face shows, what the
 * chip says and which entries match the query; the widget only mirrors it. The list is built once,
 * the first time the search face appears, and after that typing only shows or hides entries. A
 * click on an entry emits selected with what m_state.pick returns and the trimmed query. m_ings is
 * kept by reference, so the list passed in must outlive the picker.
 */
#include "ingrediente_picker.h"

#include "model/money.h"
#include "ui/frame/icons.h"
#include "ui/frame/overlay.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace kelu {

// Builds both faces up front but leaves the list empty. The closing showFace(false) picks the
// starting face from the state without taking focus.
IngredientePicker::IngredientePicker(const Lista<Ingrediente>& ings, const QString& value, bool nuevo,
                                     const QString& placeholder, QWidget* parent)
    : QWidget(parent), m_ings(ings), m_state(&ings, value, nuevo)
{
    setObjectName(QStringLiteral("ingredientePicker"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    m_chip = button(QString(), "chipbutton", this);
    m_chip->setObjectName(QStringLiteral("pickerChipButton"));
    m_chip->setMinimumHeight(42);
    auto* chipRow = new QHBoxLayout(m_chip);
    chipRow->setContentsMargins(12, 0, 12, 0);
    m_chipText = label(QString(), "body", m_chip);
    m_chipText->setObjectName(QStringLiteral("pickerChipLabel"));
    m_chipText->setWordWrap(false);
    // Clicks pass through the label to the chip button beneath it; the "Cambiar" label below does
    // the same.
    m_chipText->setAttribute(Qt::WA_TransparentForMouseEvents);
    chipRow->addWidget(m_chipText, 1);
    auto* cambiar = label(QStringLiteral("Cambiar"), "body", m_chip);
    cambiar->setWordWrap(false);
    cambiar->setAttribute(Qt::WA_TransparentForMouseEvents);
    cambiar->setStyleSheet(QStringLiteral("font-weight: 700;"));
    setTone(cambiar, "coral");
    chipRow->addWidget(cambiar);
    box->addWidget(m_chip);

    m_search = new QWidget(this);
    auto* s = new QVBoxLayout(m_search);
    s->setContentsMargins(0, 0, 0, 0);
    s->setSpacing(4);
    m_field = new QLineEdit(m_search);
    m_field->setObjectName(QStringLiteral("pickerSearchEdit"));
    m_field->setPlaceholderText(QStringLiteral("🔍 ") + placeholder);
    s->addWidget(m_field);
    m_scroll = new QScrollArea(m_search);
    m_scroll->setObjectName(QStringLiteral("pickerScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the entries themselves
    // The host has no parent here; setWidget hands it to the scroll area.
    auto* listHost = new QWidget;
    m_listBox = new QVBoxLayout(listHost);
    m_listBox->setContentsMargins(0, 0, 0, 0);
    m_listBox->setSpacing(0);
    m_scroll->setWidget(listHost);
    s->addWidget(m_scroll);
    box->addWidget(m_search);

    // The field is cleared before the face switches, so any earlier query is reset through
    // textChanged and the search opens on the full list.
    connect(m_chip, &QPushButton::clicked, this, [this] {
        m_state.change();
        m_field->clear();
        showFace(true);
    });
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_state.setQuery(t);
        filterList();
    });
    showFace(false);
}

void IngredientePicker::showFace(bool focusSearch)
{
    // The chip and the search face are never visible together.
    const bool chip = m_state.showsChip();
    m_chip->setVisible(chip);
    m_search->setVisible(!chip);
    if (chip) {
        m_chipText->setText(m_state.chipText());
        return;
    }
    // m_none is created only by buildList, so it marks a build that already ran even when there
    // are no ingredients and m_entries stays empty.
    if (m_entries.isEmpty() && !m_none) {
        buildList();
        if (focusSearch) // built after the rest of the dialog: Tab reaches it in its place
            orderTabs(this);
    }
    // Runs every time the search face shows, so entry visibility and the no-match line follow the
    // current query.
    filterList();
    if (focusSearch)
        m_field->setFocus();
}

// Each entry is a button holding its own row layout, with the stock label pushed to the right by a
// stretch. m_none and "Nuevo ingrediente…" are added after every ingredient, so they always sit at
// the bottom.
void IngredientePicker::buildList()
{
    auto* host = m_listBox->parentWidget();
    for (const auto& p : m_ings) {
        const auto& ing = *p;
        auto* b = button(ing.emoji + QStringLiteral("  ") + ing.name, "pickitem", host);
        b->setObjectName(QStringLiteral("pickItemButton"));
        auto* row = new QHBoxLayout(b);
        row->setContentsMargins(0, 0, 10, 0);
        row->addStretch();
        auto* stock = label(fmt(ing.stock) + QLatin1Char(' ') + ing.unit, "hint", b);
        stock->setWordWrap(false);
        row->addWidget(stock);
        const QString id = ing.id;
        // The id is copied into the lambda instead of referring to ing, which is only the loop's
        // element.
        connect(b, &QPushButton::clicked, this, [this, id] {
            const QString search = m_state.query().trimmed();
            emit selected(m_state.pick(id), search);
        });
        m_listBox->addWidget(b);
        m_entries.append(b);
    }
    m_none = label(QString(), "hint", host);
    m_none->setObjectName(QStringLiteral("sinCoincidenciasLabel"));
    m_none->setContentsMargins(10, 6, 10, 6);
    m_listBox->addWidget(m_none);
    auto* nuevo = button(QStringLiteral("Nuevo ingrediente…"), "pickitem", host);
    nuevo->setObjectName(QStringLiteral("nuevoIngredienteButton"));
    nuevo->setIcon(
        QIcon(iconPixmap(QStringLiteral("plus"), Theme::current().accent, 16, 2, devicePixelRatioF())));
    nuevo->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700;").arg(Theme::css(Theme::current().accent)));
    connect(nuevo, &QPushButton::clicked, this, [this] {
        const QString search = m_state.query().trimmed();
        emit selected(m_state.pick(NUEVO_INGREDIENTE), search);
    });
    m_listBox->addWidget(nuevo);
    // Nothing else ever sets this button's visibility, unlike the entries and m_none, which
    // filterList shows or hides.
    nuevo->show();
}

void IngredientePicker::filterList()
{
    // Typing only shows and hides the entries; none is built again.
    const QList<int> matches = m_state.matches();
    // Expects matches to hold indices into m_ings, which line up with m_entries because both were
    // filled in list order. For example, with 4 entries and matches {0, 2}, entries 1 and 3 are
    // hidden and m_none stays hidden.
    QList<bool> shown(m_entries.size(), false);
    for (const int i : matches)
        shown[i] = true;
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setVisible(shown[i]);
    m_none->setText(m_state.noMatchLine());
    // The no-match line shows only when no entry is visible.
    m_none->setVisible(matches.isEmpty());
    // As tall as its entries up to 172 px, then it scrolls; "Nuevo ingrediente…" is always last.
    m_scroll->setFixedHeight(std::min(m_scroll->widget()->sizeHint().height(), 172));
}

} // namespace kelu
