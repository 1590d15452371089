/*
 * The menu screen, which rebuild recreates as a whole. Each rebuild clears the sections, then adds
 * the button row, an intro card when there are no dishes, and one titled DishGrid per category
 * from MenuState::sections. Clicks inside those widgets only change m_state or AppData and then
 * call rebuildLater, so the screen is redrawn from state instead of patched. Creating and editing
 * go through a single PlatoModal. Its save passes through MenuState::guardarPlato and is written
 * back to AppData's lists as they stand at that moment.
 */
#include "menu.h"

#include "dish_grid.h"
#include "model/ids.h"
#include "plato_modal.h"
#include "store/key_catalog.h"
#include "ui/frame/app_data.h"
#include "ui/frame/icons.h"
#include "ui/frame/owner_lock.h"
#include "ui/frame/pin_card.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelu {

Menu::Menu(AppData& data, OwnerLock& lock, QWidget* overlayHost, QWidget* parent)
    : QWidget(parent), m_data(data), m_lock(lock), m_overlayHost(overlayHost)
{
    setObjectName(QStringLiteral("menuScreen"));
    // 2200 ms after a save, nuevoId is cleared and the screen is rebuilt; another save restarts
    // the countdown.
    m_savedTimer.setSingleShot(true);
    m_savedTimer.setInterval(2200);
    connect(&m_savedTimer, &QTimer::timeout, this, [this] {
        m_state.nuevoId.reset();
        rebuild();
    });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(18);
    box->addWidget(
        new H(QStringLiteral("📖 Menú"),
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
    // Only one editor at a time: a second request brings the open one to the front. One that is
    // already closing lets a new one open.
    if (m_editor && !m_editor->closing()) {
        m_editor->raise();
        return;
    }
    // The finance thresholds become the editor's traffic-light limits.
    const FinCfg fin = m_data.openFinanzas();
    // A null dish means create; otherwise that dish is edited.
    const bool nuevo = !editando;
    m_editor = new PlatoModal(m_data.ings.value(), m_data.platos.value(), std::move(editando),
                              SemaforoCfg{fin.amarillo, fin.verde}, m_overlayHost);
    // The editor closes with this screen (the frame sees to it), so the screen that stores the
    // dish is always the one shown, and it stores it in the frame's lists of the moment.
    connect(m_editor, &PlatoModal::saved, this, [this, nuevo](Plato plato, const Lista<Ingrediente>& nuevos) {
        // A new dish never takes the id of one another terminal added meanwhile.
        if (nuevo)
            plato.id = nextId(m_data.platos.value());
        // Uses the lists current at save time, not those from when the editor opened.
        const auto saved = m_state.guardarPlato(m_data.ings.value(), m_data.platos.value(), plato, nuevos);
        // With no new ingredients only the dishes are written. Otherwise both lists are committed
        // together.
        if (nuevos.empty())
            m_data.platos.set(saved.platos);
        else // the dish never stands without the ingredients its recipe brought
            m_data.commitPlato(saved.ings, saved.platos);
        m_savedTimer.start();
        // Queued, so the rebuild runs after the editor's signal has returned.
        rebuildLater();
    });
}

void Menu::datosCambiados(const QStringList& claves)
{
    // Changes to keys other than dishes and ingredients do nothing here.
    if (!claves.contains(keys::platos) && !claves.contains(keys::ings))
        return;
    rebuild();
    // An editor that is closing gets no update.
    if (m_editor && !m_editor->closing())
        m_editor->datosCambiados(m_data.ings.value(), m_data.platos.value());
}

void Menu::rebuildLater()
{
    // Queued, so the rebuild runs on a later event-loop pass. The button whose click asked for it
    // is therefore not destroyed by clearLayout inside its own clicked handler.
    QMetaObject::invokeMethod(this, &Menu::rebuild, Qt::QueuedConnection);
}

void Menu::rebuild()
{
    // Painting is held off while the layout is torn down and refilled, and turned back on at the
    // end.
    setUpdatesEnabled(false);
    clearLayout(m_sectionsBox);

    // The buttons beside the heading.
    auto* buttons = new QWidget(m_sections);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The owner, once unlocked, gets a toggle for showing costs. Otherwise the button opens the
    // PIN dialog instead.
    if (m_lock.unlocked()) {
        auto* ver = button(m_state.verCostos ? QStringLiteral("👁 Ocultar costos")
                                             : QStringLiteral("👁 Mostrar costos"),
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
        ver->setIcon(
            QIcon(iconPixmap(QStringLiteral("lock"), Theme::current().text2, 14, 2, devicePixelRatioF())));
        connect(ver, &QPushButton::clicked, this, [this] {
            // The PIN dialog is created over the overlay host with the lock and is not kept here.
            auto* modal = new PinModal(m_lock, m_overlayHost);
            Q_UNUSED(modal);
        });
        row->addWidget(ver);
    }
    auto* generar = button(QStringLiteral("🖨️ Generar menú"), "secondary", buttons);
    generar->setObjectName(QStringLiteral("generarMenuButton"));
    // With no dishes there is nothing to print; abrirMenuBuilder also refuses in that case.
    generar->setEnabled(!m_data.platos.value().empty());
    connect(generar, &QPushButton::clicked, this, &Menu::generarMenu);
    row->addWidget(generar);
    auto* agregar = button(QStringLiteral("+ Agregar plato"), "primary", buttons);
    agregar->setObjectName(QStringLiteral("agregarPlatoButton"));
    connect(agregar, &QPushButton::clicked, this, &Menu::abrirCrear);
    row->addWidget(agregar);
    row->addStretch();
    m_sectionsBox->addWidget(buttons);
    // Every widget added to the sections is shown explicitly.
    buttons->show();

    // The intro card is added below the buttons, not instead of them.
    if (m_data.platos.value().empty()) {
        auto* first = new Card(m_sections);
        first->setObjectName(QStringLiteral("menuVacioCard"));
        auto* line = label(QStringLiteral("Crea tu primer plato con “+ Agregar plato”: ponle nombre, precio y los "
                                          "ingredientes de su receta, que se descuentan solos al vender."),
                           "sub", first);
        line->setObjectName(QStringLiteral("menuVacioLabel"));
        first->body()->addWidget(line);
        m_sectionsBox->addWidget(first);
        first->show();
    }

    for (const auto& [cat, dishes] : MenuState::sections(m_data.platos.value())) {
        auto* section = new QWidget(m_sections);
        section->setObjectName(QStringLiteral("seccionMenu"));
        auto* s = new QVBoxLayout(section);
        s->setContentsMargins(0, 0, 0, 0);
        s->setSpacing(10);
        auto* title = label(cat.toUpper(), "section", section);
        title->setObjectName(QStringLiteral("seccionLabel"));
        s->addWidget(title);
        QList<DishGrid::Item> items;
        for (const auto& p : dishes)
            items.append({p, m_state.card(*p, m_data.ings.value())});
        // Numbers appear according to the state and the lock. The pending deletion id lets the
        // grid that holds that dish show its confirmation.
        auto* grid = new DishGrid(std::move(items), m_state.mostrarNum(m_lock.unlocked()), m_state.confirmDel,
                                  section);
        connect(grid, &DishGrid::editar, this, &Menu::abrirEditar);
        // Asking to delete only records the id and redraws. Nothing is removed until eliminar
        // arrives.
        connect(grid, &DishGrid::pedirEliminar, this, [this](std::int64_t id) {
            m_state.confirmDel = id;
            rebuildLater();
        });
        connect(grid, &DishGrid::cancelarEliminar, this, [this] {
            m_state.confirmDel.reset();
            rebuildLater();
        });
        connect(grid, &DishGrid::eliminar, this, [this](std::int64_t id) {
            // The dish is removed from the current list, and the result is written back to
            // AppData.
            m_data.platos.set(m_state.eliminarPlato(m_data.platos.value(), id));
            rebuildLater();
        });
        s->addWidget(grid);
        m_sectionsBox->addWidget(section);
        section->show();
    }
    setUpdatesEnabled(true);
}

} // namespace kelu
