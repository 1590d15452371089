/*
 * The printable-menu dialog, drawn as an overlay. MenuBuilderState holds the currency, the title
 * and the excluded dishes. Each click writes the state and then calls refresh, which restyles the
 * currency buttons, relabels and enables or disables the print button, and repaints the ticks.
 * Printing emits generar with the document built from the state. abrirMenuBuilder answers that
 * signal by closing the dialog and passing the document to the app's print service.
 */
#include "menu_builder.h"

#include "menu_ticks.h"
#include "ui/frame/app.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"
#include "ui/print/print_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelu {

// The dialog shows and raises itself once it is built, and the title field takes focus.
MenuBuilder::MenuBuilder(Perfil perfil, const Lista<Plato>& platos, double bcv, QWidget* over)
    : Overlay(over), m_perfil(std::move(perfil)), m_bcv(bcv), m_state(platos)
{
    setObjectName(QStringLiteral("menuBuilder"));
    const DialogCard d = dialogCard(this, QStringLiteral("Generar menú 🖨️"), 560, 10);
    auto* card = d.card;
    auto* cardBox = d.box;
    auto* body = d.body;
    auto* b = d.bodyBox;
    auto* x = d.cerrar;

    b->addWidget(label(QStringLiteral("Moneda"), "label", body));
    auto* monedas = new QHBoxLayout;
    monedas->setSpacing(8);
    // Buttons are appended in monedas() order. refresh depends on m_monedas[i] matching
    // monedas()[i].
    for (const auto& m : MenuBuilderState::monedas()) {
        auto* mb = button(m.label, "choice", body);
        mb->setObjectName(QStringLiteral("moneda_") + m.key + QStringLiteral("Button"));
        const QString key = m.key;
        connect(mb, &QPushButton::clicked, this, [this, key] {
            m_state.moneda = key;
            refresh();
        });
        monedas->addWidget(mb, 1);
        m_monedas.append(mb);
    }
    b->addLayout(monedas);

    b->addWidget(label(QStringLiteral("Título"), "label", body));
    auto* titulo = new QLineEdit(m_state.titulo, body);
    titulo->setObjectName(QStringLiteral("tituloEdit"));
    // textEdited fires only for user edits. The title is shown nowhere else, so no refresh
    // follows.
    connect(titulo, &QLineEdit::textEdited, this, [this](const QString& t) { m_state.titulo = t; });
    b->addWidget(titulo);

    auto* incluir = label(QStringLiteral("Incluir en el menú (destilda lo que no quieras)"), "label", body);
    incluir->setContentsMargins(0, 6, 0, 0);
    b->addWidget(incluir);
    m_ticks = new MenuTicks(m_state, body);
    // A tick flips the dish's exclusion; refresh then updates the count on the print button and
    // whether it is enabled.
    connect(m_ticks, &MenuTicks::toggled, this, [this](std::int64_t id) {
        m_state.toggle(id);
        refresh();
    });
    b->addWidget(m_ticks);
    b->addStretch();

    auto* footer = new QWidget(card);
    auto* frow = new QHBoxLayout(footer);
    frow->setContentsMargins(22, 12, 22, 18);
    m_print = button(QString(), "primary", footer);
    m_print->setObjectName(QStringLiteral("imprimirMenuButton"));
    frow->addWidget(m_print, 1);
    cardBox->addWidget(footer);

    connect(x, &QPushButton::clicked, this, &MenuBuilder::close);
    connect(m_print, &QPushButton::clicked, this, &MenuBuilder::imprimir);
    refresh();
    show();
    raise();
    titulo->setFocus();
}

void MenuBuilder::refresh()
{
    const auto& list = MenuBuilderState::monedas();
    for (int i = 0; i < m_monedas.size(); ++i) {
        const bool chosen = list[i].key == m_state.moneda;
        // The chosen currency is filled with the accent, in dark text.
        m_monedas[i]->setStyleSheet(
            chosen ? QStringLiteral("background: %1; color: %2; border: 1px solid %1;")
                         .arg(Theme::css(Theme::current().accent), Theme::css(colors::INK))
                   : QString());
        // The property change plus repolish makes style rules that test "chosen" apply again.
        m_monedas[i]->setProperty("chosen", chosen);
        repolish(m_monedas[i]);
    }
    m_print->setText(m_state.imprimirText());
    m_print->setEnabled(m_state.puedeImprimir());
    // The ticks read m_state while they paint, so a repaint is enough.
    m_ticks->update();
}

void MenuBuilder::imprimir()
{
    // Repeats the button's enabled check, so a call with every dish unticked emits nothing.
    if (!m_state.puedeImprimir())
        return;
    emit generar(m_state.generar(m_perfil, m_bcv));
}

void abrirMenuBuilder(App& app)
{
    // With no dishes no dialog opens.
    if (app.data().platos.value().empty())
        return;
    auto* dialog = new MenuBuilder(app.data().perfil.value(), app.data().platos.value(), app.data().bcv(), &app);
    // app is captured by reference, and dialog by pointer, which is still alive while it emits.
    QObject::connect(dialog, &MenuBuilder::generar, &app, [&app, dialog](const MenuImprimible& doc) {
        dialog->close();
        app.print().imprimir(doc);
    });
}

} // namespace kelu
