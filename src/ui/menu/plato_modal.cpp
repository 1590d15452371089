/*
 * Builds the dish editor dialog on top of PlatoEditorState. Each input writes its text into the
 * state and, where it affects cost or validity, calls refreshPreview to update the cost, profit,
 * level pill and save button. Recipe rows are separate panels made by makeRow, found again by
 * their row key, and rebuilt when the row's kind changes. Lists that change elsewhere are held in
 * m_nuevas until Actualizar or Save applies them. Save emits saved with the dish and any new
 * ingredients, then closes.
 */
#include "plato_modal.h"

#include "emoji_grid.h"
#include "emojis.h"
#include "ingrediente_picker.h"
#include "model/catalogs.h"
#include "model/money.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"
#include "ui/frame/number_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelu {

PlatoModal::PlatoModal(const Lista<Ingrediente>& ings, const Lista<Plato>& platos, Ptr<Plato> editando,
                       SemaforoCfg cfg, QWidget* over)
    : Overlay(over), m_state(ings, platos, std::move(editando), cfg)
{
    setObjectName(QStringLiteral("platoModal"));
    const DialogCard d = dialogCard(this, m_state.title(), 560, 12);
    auto* card = d.card;
    auto* cardBox = d.box;
    auto* body = d.body;
    auto* b = d.bodyBox;
    auto* x = d.cerrar;
    auto* title = d.title;
    title->setObjectName(QStringLiteral("editorTitleLabel"));

    // The change banner stays hidden until datosCambiados reports new lists.
    m_cambio = new QFrame(body);
    m_cambio->setObjectName(QStringLiteral("cambioAviso"));
    m_cambio->setProperty("aviso", QStringLiteral("linea"));
    auto* cambioRow = new QHBoxLayout(m_cambio);
    cambioRow->setContentsMargins(12, 8, 8, 8);
    auto* cambioText = label(QStringLiteral("Los datos cambiaron en otro equipo"), "strong", m_cambio);
    cambioText->setObjectName(QStringLiteral("cambioLabel"));
    cambioRow->addWidget(cambioText, 1);
    m_actualizar = button(QStringLiteral("Actualizar"), "secondary", m_cambio);
    m_actualizar->setObjectName(QStringLiteral("actualizarButton"));
    connect(m_actualizar, &QPushButton::clicked, this, &PlatoModal::actualizar);
    cambioRow->addWidget(m_actualizar);
    m_cambio->hide();
    b->addWidget(m_cambio);

    b->addWidget(label(QStringLiteral("Ícono del plato"), "label", body));
    auto* iconRow = new QHBoxLayout;
    m_bigEmoji = label(m_state.emoji, "h", body);
    m_bigEmoji->setObjectName(QStringLiteral("emojiLabel"));
    m_bigEmoji->setFixedSize(64, 64);
    m_bigEmoji->setAlignment(Qt::AlignCenter);
    m_bigEmoji->setStyleSheet(QStringLiteral("font-size: 34px;"));
    m_bigEmoji->setProperty("role", QStringLiteral("chip"));
    iconRow->addWidget(m_bigEmoji, 0, Qt::AlignTop);
    auto* grid = new EmojiGrid(EMOJIS_PLATO(), m_state.emoji, 10, body);
    grid->setObjectName(QStringLiteral("platoEmojiGrid"));
    iconRow->addWidget(grid, 1);
    b->addLayout(iconRow);
    // Choosing an emoji updates the state and the large label. The preview does not depend on the
    // emoji, so it is not refreshed.
    connect(grid, &EmojiGrid::chosen, this, [this](const QString& e) {
        m_state.emoji = e;
        m_bigEmoji->setText(e);
    });

    auto* name =
        field(m_state.name, QStringLiteral("Ej: Hamburguesa doble"), QStringLiteral("nombreEdit"), body);
    b->addWidget(labelled(QStringLiteral("Nombre del plato"), name, body, 4));
    // textEdited fires only for user edits, so filling the field from the state does not write
    // back.
    connect(name, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_state.name = t;
        refreshPreview();
    });

    auto* pair = new QHBoxLayout;
    auto* cat = new QComboBox(body);
    cat->setObjectName(QStringLiteral("categoriaCombo"));
    cat->addItems(CATS());
    cat->setCurrentText(m_state.cat);
    // The category does not affect cost or validity, so no preview refresh is needed.
    connect(cat, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_state.cat = t; });
    pair->addWidget(labelled(QStringLiteral("Categoría"), cat, body, 4), 1);
    auto* price = field(m_state.price, QStringLiteral("0.00"), QStringLiteral("precioEdit"), body);
    numberField(price);
    pair->addWidget(labelled(QStringLiteral("Precio de venta ($)"), price, body, 4), 1);
    b->addLayout(pair);
    // LecturaAviso is given the price field, which is passed in braces.
    b->addWidget(new LecturaAviso({price}, body));
    connect(price, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_state.price = t;
        refreshPreview();
    });

    auto* ingTitle = new QHBoxLayout;
    ingTitle->addWidget(label(QStringLiteral("🥘 Ingredientes que lleva"), "h2", body), 1);
    ingTitle->addWidget(label(QStringLiteral("se descuentan al vender"), "hint", body));
    b->addLayout(ingTitle);
    // The layout in m_rowsHost holds one panel per entry in m_state.rows, in the same order, so a
    // row index is also a layout index.
    m_rowsHost = new QWidget(body);
    m_rowsBox = new QVBoxLayout(m_rowsHost);
    m_rowsBox->setContentsMargins(0, 0, 0, 0);
    m_rowsBox->setSpacing(10);
    b->addWidget(m_rowsHost);
    auto* add = button(QStringLiteral("+ Agregar otro ingrediente"), "dashed", body);
    add->setObjectName(QStringLiteral("agregarFilaButton"));
    b->addWidget(add);
    connect(add, &QPushButton::clicked, this, &PlatoModal::addRow);

    auto* strip = new QFrame(body);
    strip->setProperty("panel", true);
    auto* srow = new QHBoxLayout(strip);
    srow->setContentsMargins(14, 10, 14, 10);
    auto* costCol = new QVBoxLayout;
    costCol->addWidget(label(QStringLiteral("Costo receta"), "label", strip));
    m_cost = label(QString(), "h2", strip);
    m_cost->setObjectName(QStringLiteral("costoRecetaLabel"));
    costCol->addWidget(m_cost);
    srow->addLayout(costCol);
    auto* profitCol = new QVBoxLayout;
    profitCol->addWidget(label(QStringLiteral("Ganancia"), "label", strip));
    m_profit = label(QString(), "h2", strip);
    m_profit->setObjectName(QStringLiteral("gananciaLabel"));
    profitCol->addWidget(m_profit);
    srow->addLayout(profitCol);
    srow->addStretch();
    m_pill = new QLabel(strip);
    m_pill->setObjectName(QStringLiteral("semaforoLabel"));
    srow->addWidget(m_pill);
    b->addWidget(strip);
    b->addStretch();

    // Footer
    auto* footer = new QWidget(card);
    auto* frow = new QHBoxLayout(footer);
    frow->setContentsMargins(22, 12, 22, 18);
    auto* cancel = button(QStringLiteral("Cancelar"), "secondary", footer);
    cancel->setObjectName(QStringLiteral("cancelarButton"));
    frow->addWidget(cancel);
    // The button text is left empty here; rebuildRows calls refreshPreview, which sets the text
    // and whether the button is enabled.
    m_save = button(QString(), "primary", footer);
    m_save->setObjectName(QStringLiteral("guardarPlatoButton"));
    frow->addWidget(m_save, 1);
    cardBox->addWidget(footer);

    connect(x, &QPushButton::clicked, this, &PlatoModal::close);
    connect(cancel, &QPushButton::clicked, this, &PlatoModal::close);
    connect(m_save, &QPushButton::clicked, this, &PlatoModal::save);

    // Rows are built only after the footer exists, because refreshPreview writes to m_save.
    rebuildRows();
    show();
    raise();
    name->setFocus();
}

QWidget* PlatoModal::makeRow(int index)
{
    // The row is read once here. Later handlers look it up again by key, because removals shift
    // indices.
    const RecipeRow& r = m_state.rows[index];
    auto* panel = new QFrame(m_rowsHost);
    panel->setProperty("panel", true);
    panel->setObjectName(QStringLiteral("recetaRow"));
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* picker =
        new IngredientePicker(m_state.ings(), r.ing, r.nuevo, QStringLiteral("Buscar ingrediente…"), panel);
    top->addWidget(picker, 1);
    const std::int64_t key = r.key;
    // Finds the row's current position by its key, and returns -1 once the row is gone.
    auto rowIndex = [this, key] {
        for (int i = 0; i < m_state.rows.size(); ++i)
            if (m_state.rows[i].key == key)
                return i;
        return -1;
    };
    connect(picker, &IngredientePicker::selected, this,
            [this, rowIndex](const QString& v, const QString& search) {
                const int i = rowIndex();
                // The row's shape depends on whether it is new or chosen, so the whole panel is
                // replaced rather than edited in place.
                m_state.pickInRow(i, v, search);
                QWidget* fresh = replaceRow(i);
                // On to what the row asks for next.
                const auto next = m_state.rows[i].nuevo ? QStringLiteral("nuevoNombreEdit")
                                                        : QStringLiteral("cantidadEdit");
                if (auto* f = fresh->findChild<QLineEdit*>(next))
                    f->setFocus(Qt::OtherFocusReason);
            });
    // A quantity field appears only for a chosen existing ingredient. A blank row shows just the
    // picker and the remove button.
    if (!r.nuevo && !r.ing.isEmpty()) {
        auto* q = field(r.q, QStringLiteral("Cant."), QStringLiteral("cantidadEdit"), panel);
        numberField(q);
        q->setFixedWidth(90);
        top->addWidget(q, 0, Qt::AlignTop);
        auto* unitLabel = label(m_state.rowUnit(r), "hint", panel);
        unitLabel->setObjectName(QStringLiteral("unidadLabel"));
        unitLabel->setWordWrap(false);
        unitLabel->setMinimumHeight(q->sizeHint().height());
        top->addWidget(unitLabel, 0, Qt::AlignTop);
        // The row is located by key on each keystroke, so edits land on the right row after
        // earlier rows are removed.
        connect(q, &QLineEdit::textEdited, this, [this, rowIndex](const QString& t) {
            m_state.rows[rowIndex()].q = t;
            refreshPreview();
        });
    }
    auto* remove = button(QStringLiteral("✕"), "ghost", panel);
    remove->setObjectName(QStringLiteral("quitarFilaButton"));
    top->addWidget(remove, 0, Qt::AlignTop);
    connect(remove, &QPushButton::clicked, this, [this, rowIndex] {
        const int i = rowIndex();
        // Removes the same index from the state and from the layout, relying on the two staying in
        // the same order.
        m_state.removeRow(i);
        retire(m_rowsBox->itemAt(i)->widget());
        refreshPreview();
    });
    box->addLayout(top);
    // Rows that are not new ingredients end here. The rest of the function builds the new
    // ingredient's form.
    if (!r.nuevo)
        return panel;

    auto* rule = new QFrame(panel);
    rule->setProperty("panel", QStringLiteral("dashed"));
    rule->setFixedHeight(1);
    box->addWidget(rule);
    auto* tag = label(QStringLiteral("NUEVO INGREDIENTE — aparecerá en tu inventario"), "label", panel);
    setTone(tag, "coral");
    box->addWidget(tag);
    auto* iconRow = new QHBoxLayout;
    auto* icon = label(r.nEmoji, "h", panel);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    iconRow->addWidget(icon, 0, Qt::AlignTop);
    auto* grid = new EmojiGrid(EMOJIS_INGREDIENTE(), r.nEmoji, 10, panel);
    iconRow->addWidget(grid, 1);
    box->addLayout(iconRow);
    connect(grid, &EmojiGrid::chosen, this, [this, rowIndex, icon](const QString& e) {
        m_state.rows[rowIndex()].nEmoji = e;
        icon->setText(e);
    });
    auto* nameRow = new QHBoxLayout;
    auto* nName =
        field(r.nName, QStringLiteral("Nombre (ej: Tocineta)"), QStringLiteral("nuevoNombreEdit"), panel);
    nameRow->addWidget(nName, 1);
    auto* unit = new QComboBox(panel);
    unit->setObjectName(QStringLiteral("unidadCombo"));
    unit->addItems(UNIDADES());
    unit->setCurrentText(r.nUnit);
    nameRow->addWidget(unit);
    box->addLayout(nameRow);
    auto* nums = new QHBoxLayout;
    // The quantity field keeps a different object name from the existing-ingredient row's, so the
    // picker's focus step goes to the name field.
    auto* q = field(r.q, QStringLiteral("0"), QStringLiteral("nuevoCantidadEdit"), panel);
    numberField(q);
    nums->addWidget(labelled(QStringLiteral("Cantidad p/ plato"), q, panel, 4));
    auto* cost = field(r.nCost, QStringLiteral("0.00"), QStringLiteral("nuevoCostoEdit"), panel);
    numberField(cost);
    auto* costBox = labelled(QStringLiteral("Costo $ / ") + r.nUnit, cost, panel, 4);
    nums->addWidget(costBox);
    auto* stock = field(r.nStock, QStringLiteral("0"), QStringLiteral("nuevoStockEdit"), panel);
    numberField(stock);
    nums->addWidget(labelled(QStringLiteral("Stock inicial"), stock, panel, 4));
    box->addLayout(nums);
    box->addWidget(new LecturaAviso({q, cost, stock}, panel));
    // Takes the first QLabel inside costBox as its caption, so it can follow the chosen unit.
    auto* costCaption = costBox->findChild<QLabel*>();
    connect(nName, &QLineEdit::textEdited, this, [this, rowIndex](const QString& t) {
        m_state.rows[rowIndex()].nName = t;
        refreshPreview();
    });
    // Changing the unit renames the cost caption, but the cost per unit is unchanged, so the
    // preview is not refreshed.
    connect(unit, &QComboBox::currentTextChanged, this, [this, rowIndex, costCaption](const QString& t) {
        m_state.rows[rowIndex()].nUnit = t;
        costCaption->setText(QStringLiteral("Costo $ / ") + t);
    });
    connect(q, &QLineEdit::textEdited, this, [this, rowIndex](const QString& t) {
        m_state.rows[rowIndex()].q = t;
        refreshPreview();
    });
    connect(cost, &QLineEdit::textEdited, this, [this, rowIndex](const QString& t) {
        m_state.rows[rowIndex()].nCost = t;
        refreshPreview();
    });
    // The stock affects neither cost nor validity, so it updates only the state.
    connect(stock, &QLineEdit::textEdited, this,
            [this, rowIndex](const QString& t) { m_state.rows[rowIndex()].nStock = t; });
    return panel;
}

void PlatoModal::rebuildRows()
{
    // Every panel is rebuilt from the state. This runs at start-up and after new lists are
    // applied, so pickers and units reflect the current ingredients.
    clearLayout(m_rowsBox);
    for (int i = 0; i < m_state.rows.size(); ++i) {
        QWidget* row = makeRow(i);
        m_rowsBox->addWidget(row);
        row->show();
    }
    orderTabs(this); // rows made after the footer come after it in the focus chain
    refreshPreview();
}

QWidget* PlatoModal::replaceRow(int index)
{
    // The new panel goes in at the old one's index, pushing the old panel one place down, and only
    // then is the old one retired.
    QWidget* old = m_rowsBox->itemAt(index)->widget();
    QWidget* fresh = makeRow(index);
    m_rowsBox->insertWidget(index, fresh);
    fresh->show();
    retire(old); // may be the row whose button is still emitting
    orderTabs(this);
    refreshPreview();
    return fresh;
}

void PlatoModal::addRow()
{
    m_state.addRow();
    // The state appends the row, so its panel is the last one and is added at the end of the
    // layout.
    QWidget* row = makeRow(static_cast<int>(m_state.rows.size()) - 1);
    m_rowsBox->addWidget(row);
    row->show();
    orderTabs(this);
    refreshPreview();
    // Focus goes to the picker's search field, found by object name, so typing can start at once.
    if (auto* search = row->findChild<QLineEdit*>(QStringLiteral("pickerSearchEdit")))
        search->setFocus(Qt::OtherFocusReason);
}

void PlatoModal::refreshPreview()
{
    // Both figures use the same state values that decide the save button, so the preview and the
    // save always agree.
    m_cost->setText(QStringLiteral("$") + fmt(m_state.costoTotal()));
    m_profit->setText(QStringLiteral("$") + fmt(m_state.margen()));
    setTone(m_profit, m_state.margen() >= 0 ? "green" : "coral");
    const auto s = m_state.semaforo();
    m_pill->setVisible(s.has_value());
    if (s) {
        // Only the level's colour is taken from FZ_COLOR. The text comes from semaforoText.
        const QString c = QString::fromLatin1(FZ_COLOR(s->nivel));
        m_pill->setText(QStringLiteral("● ") + semaforoText(*s));
        // The level's colour at alpha 0x1f (Qt writes alpha first).
        m_pill->setStyleSheet(
            QStringLiteral("color: %1; background: #1f%2; border-radius: 12px; padding: 5px 12px; "
                           "font-weight: 700;")
                .arg(c, c.mid(1)));
    }
    m_save->setText(m_state.saveText());
    m_save->setEnabled(m_state.puedeGuardar());
}

void PlatoModal::datosCambiados(const Lista<Ingrediente>& ings, const Lista<Plato>& platos)
{
    // A later change replaces any pending one, so only the most recent lists are applied.
    m_nuevas.emplace(ings, platos);
    // The button is shown again because a failed save may have hidden it.
    m_actualizar->show();
    m_cambio->show();
}

void PlatoModal::actualizar()
{
    // Does nothing when there are no pending lists. Otherwise it applies them while keeping
    // everything typed, and rebuilds the rows against the new lists.
    if (!m_nuevas) return;
    m_state.setListas(m_nuevas->first, m_nuevas->second);
    m_nuevas.reset();
    m_cambio->hide();
    rebuildRows();
}

void PlatoModal::save()
{
    if (m_nuevas) {
        // Saved against the lists of now; when the recipe no longer holds with them, it stays open.
        actualizar();
        if (!m_state.puedeGuardar()) {
            // The banner stays up without its button, since the lists are already current.
            m_actualizar->hide();
            m_cambio->show();
            return;
        }
    }
    const auto result = m_state.guardar();
    // guardar returns nothing when puedeGuardar is false. The dialog then stays open and nothing
    // is emitted.
    if (!result)
        return;
    emit saved(result->plato, result->nuevos);
    close();
}

} // namespace kelu
