/*
 * Builds the printers card: one block per printing role with a destination list, network fields
 * and a test button, then a grid that sends each menu category to the kitchen or the bar, then the
 * receipt options. Every control calls an ImpresorasState setter; its bool result tells guardar()
 * whether anything changed, so only real changes are written to AppData::impresoras. After each
 * change, refreshRol or refreshOpciones repaints from the state. The system printer list is read
 * on a worker thread, and all the lists are refilled when it arrives.
 */
#include "impresoras_card.h"

#include "ui/frame/app_data.h"
#include "ui/frame/icons.h"
#include "ui/frame/number_field.h"
#include "ui/frame/theme.h"
#include "ui/print/system_printer.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace kelu {

namespace {

// A wheel turned over a printer list while the page scrolls past it would choose and store another
// printer: the list takes the wheel only once it has been clicked or tabbed into.
class SoloConFoco : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The static_cast relies on the filter being installed only on widgets, as rolBlock does
        // with each combo.
        if (e->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            e->ignore(); // on to the scrolling page
            return true;
        }
        return false;
    }
};

// A function-local static shared by every card. It starts empty, and an empty lister means the
// system itself is asked.
ImpresorasCard::Lister& lister()
{
    static ImpresorasCard::Lister l;
    return l;
}

// The start of each role's widget names: "recibosDestinoCombo", "cocinaHostEdit".
QString key(Rol rol)
{
    switch (rol) {
    case Rol::recibos:
        return QStringLiteral("recibos");
    case Rol::cocina:
        return QStringLiteral("cocina");
    case Rol::barra:
        return QStringLiteral("barra");
    case Rol::reportes:
        break;
    }
    // Rol::reportes, and any value not matched above, ends here.
    return QStringLiteral("reportes");
}

QString queImprime(Rol rol)
{
    switch (rol) {
    case Rol::recibos:
        return QStringLiteral("Recibos al cobrar y cuentas de las mesas");
    case Rol::cocina:
        return QStringLiteral("Comandas para la cocina");
    case Rol::barra:
        return QStringLiteral("Comandas de las categorías que van a la barra");
    case Rol::reportes:
        break;
    }
    return QStringLiteral("Cierre del día y balance");
}

QFrame* rule(QWidget* parent)
{
    auto* r = new QFrame(parent);
    r->setProperty("rule", true);
    return r;
}

// Same pattern as in the data card: the "chosen" property, repolished only when it changes.
void choose(QPushButton* b, bool chosen)
{
    if (b->property("chosen").toBool() == chosen) return;
    b->setProperty("chosen", chosen);
    repolish(b);
}

// A line with a title and a hint at the left and a control at the right.
QHBoxLayout* settingRow(const QString& title, const QString& hint, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(label(title, "strong", parent));
    text->addWidget(label(hint, "hint", parent));
    row->addLayout(text, 1);
    return row;
}

// Item data roles in the destination lists: TIPO holds a Destino::Tipo as an int (or -1 for the
// disabled notice line), and NOMBRE holds a system printer's name.
constexpr int TIPO = Qt::UserRole;
constexpr int NOMBRE = Qt::UserRole + 1;

} // namespace

// Takes effect at the next leerSistema, which copies the lister when its thread starts.
void ImpresorasCard::setPrinterLister(Lister l)
{
    lister() = std::move(l);
}

ImpresorasCard::ImpresorasCard(AppData& data, bool narrow, Probar probar, QWidget* parent)
    : Card(parent), m_data(data), m_probar(std::move(probar)), m_state(data.impresoras.value(), std::nullopt)
{
    setObjectName(QStringLiteral("impresorasCard"));
    body()->setSpacing(14);
    auto* intro =
        label(QStringLiteral("Elige una vez dónde imprime cada cosa. <b>Preguntar cada vez</b> abre la "
                             "vista previa y el diálogo de impresión, como hasta ahora."),
              "body", this);
    intro->setTextFormat(Qt::RichText);
    body()->addWidget(intro);
    for (const Rol rol : ImpresorasState::ROLES) {
        body()->addWidget(rule(this));
        body()->addWidget(rolBlock(rol, narrow));
    }
    body()->addWidget(rule(this));
    body()->addWidget(rutas(narrow));
    body()->addWidget(rule(this));
    body()->addWidget(opciones());
    // Runs last, after every combo exists, because its finished handler walks m_roles.
    leerSistema();
}

void ImpresorasCard::leerSistema()
{
    // Asking the system (CUPS, the spooler) may take a while: the page opens at once and the lists
    // fill in when the answer comes.
    auto leidas = std::make_shared<QStringList>();
    // The lister is copied into the thread, so the thread never reads the shared static while it
    // might be replaced.
    QThread* t = QThread::create([l = lister(), leidas] { *leidas = l ? l() : SystemPrinter::printers(); });
    t->setObjectName(QStringLiteral("kelu-impresoras-sistema"));
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    connect(t, &QThread::finished, this, [this, leidas] {
        m_state.setSistema(*leidas);
        for (auto it = m_roles.begin(); it != m_roles.end(); ++it) {
            // Each list is cleared and filled again with the names that arrived. refreshRol then
            // selects the stored destination again, since clearing drops the selection.
            it->combo->clear();
            fillCombo(it->combo);
            refreshRol(it.key());
        }
    });
    t->start();
}

QWidget* ImpresorasCard::rolBlock(Rol rol, bool narrow)
{
    const QString k = key(rol);
    auto* block = new QWidget(this);
    block->setObjectName(k + QStringLiteral("Block"));
    auto* box = new QVBoxLayout(block);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    // operator[] creates this role's entry. The handlers below look it up again by rol instead of
    // keeping a reference to w.
    RolWidgets& w = m_roles[rol];

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(label(rolNombre(rol), "strong", block));
    names->addWidget(label(queImprime(rol), "hint", block));

    w.combo = new QComboBox(block);
    w.combo->setObjectName(k + QStringLiteral("DestinoCombo"));
    w.combo->setMinimumWidth(200);
    // StrongFocus takes focus by click or Tab but not by the wheel, which is what SoloConFoco
    // relies on.
    w.combo->setFocusPolicy(Qt::StrongFocus);
    w.combo->installEventFilter(new SoloConFoco(w.combo));
    fillCombo(w.combo);

    w.prueba = button(QStringLiteral("Imprimir prueba"), "secondary", block);
    w.prueba->setObjectName(k + QStringLiteral("PruebaButton"));
    // Greyed with its text while the fields cannot be printed on.
    QIcon printer(iconPixmap(QStringLiteral("printer"), Theme::current().text, 16, 2, devicePixelRatioF()));
    printer.addPixmap(
        iconPixmap(QStringLiteral("printer"), Theme::current().text4, 16, 2, devicePixelRatioF()),
        QIcon::Disabled);
    w.prueba->setIcon(printer);

    // In the narrow layout the test button does not go in this row; it is placed under the mode
    // line further down.
    if (narrow) {
        box->addLayout(names);
        box->addWidget(w.combo);
    } else {
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        top->addLayout(names, 1);
        top->addWidget(w.combo, 1);
        top->addWidget(w.prueba);
        box->addLayout(top);
    }

    // The network printer's fields, shown only while it is the choice.
    w.red = new QWidget(block);
    auto* grid = new QGridLayout(w.red);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    w.host = new QLineEdit(m_state.campos(rol).host, w.red);
    w.host->setObjectName(k + QStringLiteral("HostEdit"));
    w.host->setPlaceholderText(QStringLiteral("192.168.1.50"));
    w.puerto = new QLineEdit(m_state.campos(rol).puerto, w.red);
    w.puerto->setObjectName(k + QStringLiteral("PuertoEdit"));
    w.puerto->setFixedWidth(96);
    w.puerto->setMaxLength(5);
    w.puerto->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* papel = new QHBoxLayout;
    papel->setSpacing(6);
    w.mm80 = button(QStringLiteral("80 mm"), "choice", w.red);
    w.mm80->setObjectName(k + QStringLiteral("Papel80Button"));
    w.mm58 = button(QStringLiteral("58 mm"), "choice", w.red);
    w.mm58->setObjectName(k + QStringLiteral("Papel58Button"));
    papel->addWidget(w.mm80);
    papel->addWidget(w.mm58);
    auto* hostTitle = label(QStringLiteral("Dirección de la impresora"), "label", w.red);
    auto* puertoTitle = label(QStringLiteral("Puerto"), "label", w.red);
    auto* papelTitle = label(QStringLiteral("Papel"), "label", w.red);
    if (narrow) {
        grid->addWidget(hostTitle, 0, 0, 1, 2);
        grid->addWidget(w.host, 1, 0, 1, 2);
        grid->addWidget(puertoTitle, 2, 0);
        grid->addWidget(papelTitle, 2, 1);
        grid->addWidget(w.puerto, 3, 0);
        grid->addLayout(papel, 3, 1, Qt::AlignLeft);
        grid->setColumnStretch(1, 1);
    } else {
        grid->addWidget(hostTitle, 0, 0);
        grid->addWidget(puertoTitle, 0, 1);
        grid->addWidget(papelTitle, 0, 2);
        grid->addWidget(w.host, 1, 0);
        grid->addWidget(w.puerto, 1, 1);
        grid->addLayout(papel, 1, 2);
        grid->setColumnStretch(0, 1);
    }
    box->addWidget(w.red);

    w.error = label(QString(), "error", block);
    w.error->setObjectName(k + QStringLiteral("ErrorLabel"));
    box->addWidget(w.error);
    w.modo = label(QString(), "hint", block);
    w.modo->setObjectName(k + QStringLiteral("ModoLabel"));
    box->addWidget(w.modo);
    if (narrow) {
        auto* row = new QHBoxLayout;
        row->addWidget(w.prueba);
        row->addStretch();
        box->addLayout(row);
    }

    // activated fires only on the user's choice, not on the setCurrentIndex in refreshRol, so
    // repainting never stores anything. The notice line is disabled and its -1 matches no case.
    connect(w.combo, &QComboBox::activated, this, [this, rol](int index) {
        const QComboBox* combo = m_roles[rol].combo;
        const auto tipo = static_cast<Destino::Tipo>(combo->itemData(index, TIPO).toInt());
        switch (tipo) {
        case Destino::Tipo::preguntar:
            guardar(m_state.preguntar(rol));
            break;
        case Destino::Tipo::sistema:
            guardar(m_state.sistema(rol, combo->itemData(index, NOMBRE).toString()));
            break;
        case Destino::Tipo::red:
            guardar(m_state.red(rol));
            break;
        }
        refreshRol(rol);
    });
    connect(w.host, &QLineEdit::textEdited, this, [this, rol](const QString& text) {
        guardar(m_state.host(rol, text));
        refreshRol(rol);
    });
    connect(w.puerto, &QLineEdit::textEdited, this, [this, rol](const QString& text) {
        guardar(m_state.puerto(rol, text));
        refreshRol(rol);
    });
    connect(w.mm80, &QPushButton::clicked, this, [this, rol] {
        guardar(m_state.papel(rol, Papel::mm80));
        refreshRol(rol);
    });
    connect(w.mm58, &QPushButton::clicked, this, [this, rol] {
        guardar(m_state.papel(rol, Papel::mm58));
        refreshRol(rol);
    });
    connect(w.prueba, &QPushButton::clicked, this, [this, rol] {
        // The same test as the button's state: nothing is sent to fields that cannot be used.
        if (m_state.listo(rol) && m_probar) m_probar(rol, m_state.destino(rol));
    });
    refreshRol(rol);
    return block;
}

// Fills the list in a fixed order: "Preguntar cada vez" at 0, the network printer at 1, a
// separator, then the names from the state. A name the state does not see as installed gets "(no
// instalada)". The data set at indexes 0 and 1 assumes the list starts empty; leerSistema clears
// it before calling this.
void ImpresorasCard::fillCombo(QComboBox* combo)
{
    combo->addItem(QStringLiteral("Preguntar cada vez"));
    combo->setItemData(0, static_cast<int>(Destino::Tipo::preguntar), TIPO);
    combo->addItem(QStringLiteral("Impresora térmica de red"));
    combo->setItemData(1, static_cast<int>(Destino::Tipo::red), TIPO);
    combo->insertSeparator(combo->count());
    const QStringList printers = m_state.impresoras();
    for (const QString& name : printers) {
        const int i = combo->count();
        combo->addItem(m_state.instalada(name) ? name : name + QStringLiteral(" (no instalada)"));
        combo->setItemData(i, static_cast<int>(Destino::Tipo::sistema), TIPO);
        combo->setItemData(i, name, NOMBRE);
    }
    // A disabled notice line closes the list while the system has not been read yet, or when it
    // has no printers.
    if (!m_state.sistemaLeido() || printers.isEmpty()) {
        combo->addItem(m_state.sistemaLeido() ? QStringLiteral("No hay impresoras instaladas en este equipo")
                                              : QStringLiteral("Buscando las impresoras del equipo…"));
        const int i = combo->count() - 1;
        combo->setItemData(i, -1, TIPO);
        // The notice line can be disabled only when the list's model is a QStandardItemModel;
        // otherwise it stays enabled.
        if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
            model->item(i)->setEnabled(false);
    }
}

QWidget* ImpresorasCard::rutas(bool narrow)
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("rutasBlock"));
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    box->addWidget(label(QStringLiteral("Cocina o barra"), "strong", w));
    box->addWidget(
        label(QStringLiteral("A dónde va cada categoría del menú. Lo que va a la barra sale en la impresora "
                             "de «Barra», con la misma cabecera que la comanda de cocina."),
              "hint", w));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    // Categories fill the grid row by row: with two columns, category 3 goes to row 1, column 1;
    // narrow puts one per row.
    const int cols = narrow ? 1 : 2;
    const QStringList cats = ImpresorasState::categorias(m_data.platos.value());
    for (int i = 0; i < cats.size(); ++i) {
        const QString& cat = cats[i];
        auto* row = new QWidget(w);
        row->setObjectName(QStringLiteral("rutaRow"));
        row->setProperty("categoria", cat);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto* name = label(cat, "body", row);
        name->setWordWrap(false);
        line->addWidget(name, 1);
        auto* cocina = button(QStringLiteral("Cocina"), "choice", row);
        cocina->setObjectName(QStringLiteral("cocinaButton"));
        auto* barra = button(QStringLiteral("Barra"), "choice", row);
        barra->setObjectName(QStringLiteral("barraButton"));
        line->addWidget(cocina);
        line->addWidget(barra);
        grid->addWidget(row, i / cols, i % cols);
        m_rutas[cat] = {cocina, barra};
        connect(cocina, &QPushButton::clicked, this, [this, cat] {
            guardar(m_state.ruta(cat, Rol::cocina));
            refreshOpciones();
        });
        connect(barra, &QPushButton::clicked, this, [this, cat] {
            guardar(m_state.ruta(cat, Rol::barra));
            refreshOpciones();
        });
    }
    box->addLayout(grid);
    return w;
}

QWidget* ImpresorasCard::opciones()
{
    auto* w = new QWidget(this);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);

    // Adds a title, hint and Toggle row to the options block and returns the toggle, so that its
    // handler can be connected below.
    auto toggleRow = [this, w, box](const QString& title, const QString& hint, const char* name) {
        auto* row = settingRow(title, hint, w);
        auto* t = new Toggle(w);
        t->setObjectName(QString::fromLatin1(name));
        row->addWidget(t, 0, Qt::AlignVCenter);
        box->addLayout(row);
        return t;
    };
    m_gaveta = toggleRow(
        QStringLiteral("Abrir gaveta al cobrar en efectivo"),
        QStringLiteral("La gaveta conectada a la impresora térmica de red de los recibos se abre con "
                       "cada cobro en efectivo."),
        "gavetaToggle");
    auto* copias = settingRow(QStringLiteral("Copias del recibo"),
                              QStringLiteral("Cuántos recibos salen en cada cobro."), w);
    copias->setSpacing(6);
    // One button per copy count, from 1 to COPIAS_MAX. m_copias[i] stands for i + 1 copies, which
    // refreshOpciones relies on.
    for (int n = 1; n <= ImpresorasCfg::COPIAS_MAX; ++n) {
        auto* b = button(QString::number(n), "choice", w);
        b->setObjectName(QStringLiteral("copias%1Button").arg(n));
        b->setFixedWidth(44);
        copias->addWidget(b, 0, Qt::AlignVCenter);
        m_copias << b;
        connect(b, &QPushButton::clicked, this, [this, n] {
            guardar(m_state.copias(n));
            refreshOpciones();
        });
    }
    box->addLayout(copias);
    m_recibo =
        toggleRow(QStringLiteral("Imprimir el recibo al cobrar"),
                  QStringLiteral("Sale solo, sin tocar «Imprimir recibo», en cuanto la venta queda cobrada."),
                  "reciboAlCobrarToggle");
    m_cocina =
        toggleRow(QStringLiteral("Enviar a cocina al agregar"),
                  QStringLiteral("Las comandas de cocina y barra salen al agregar platos a una mesa, o al "
                                 "cobrar un pedido para llevar o delivery."),
                  "cocinaAlAgregarToggle");

    connect(m_gaveta, &Toggle::clicked, this, [this](bool on) {
        guardar(m_state.gaveta(on));
        refreshOpciones();
    });
    connect(m_recibo, &Toggle::clicked, this, [this](bool on) {
        guardar(m_state.reciboAlCobrar(on));
        refreshOpciones();
    });
    connect(m_cocina, &Toggle::clicked, this, [this](bool on) {
        guardar(m_state.cocinaAlAgregar(on));
        refreshOpciones();
    });
    refreshOpciones();
    return w;
}

// changed is the setter's result. The whole configuration is written only when that result reports
// a change.
void ImpresorasCard::guardar(bool changed)
{
    if (changed) m_data.impresoras.set(m_state.cfg());
}

void ImpresorasCard::refreshRol(Rol rol)
{
    RolWidgets& w = m_roles[rol];
    const auto& c = m_state.campos(rol);
    // Falls back to item 0, "Preguntar cada vez", when no item matches the stored destination.
    int index = 0;
    for (int i = 0; i < w.combo->count(); ++i) {
        const QVariant tipo = w.combo->itemData(i, TIPO);
        // Skips the separator, which carries no data, and every item of another type.
        if (!tipo.isValid() || tipo.toInt() != static_cast<int>(c.tipo)) continue;
        // For a system printer the name must match too; the other types have one item each.
        if (c.tipo != Destino::Tipo::sistema || w.combo->itemData(i, NOMBRE).toString() == c.impresora) {
            index = i;
            break;
        }
    }
    w.combo->setCurrentIndex(index);

    const bool red = c.tipo == Destino::Tipo::red;
    w.red->setVisible(red);
    choose(w.mm80, c.papel == Papel::mm80);
    choose(w.mm58, c.papel == Papel::mm58);
    markInvalid(w.host, !c.errorHost.isEmpty());
    markInvalid(w.puerto, !c.errorPuerto.isEmpty());
    QStringList errors;
    // The host and port errors are shown together in one label, one per line.
    for (const QString& e : {c.errorHost, c.errorPuerto})
        if (!e.isEmpty()) errors << e;
    w.error->setText(errors.join(QLatin1Char('\n')));
    w.error->setVisible(!errors.isEmpty());

    QString modo;
    switch (c.tipo) {
    case Destino::Tipo::preguntar:
        modo = QStringLiteral("Abre la vista previa y el diálogo de impresión cada vez.");
        break;
    case Destino::Tipo::sistema:
        modo = m_state.instalada(c.impresora)
                   ? QStringLiteral("Imprime directo en esta impresora, sin diálogo.")
                   : QStringLiteral("Esta impresora no está instalada ahora en este equipo; elige otra.");
        break;
    case Destino::Tipo::red:
        modo =
            QStringLiteral("Impresora térmica ESC/POS en la red, casi siempre en el puerto 9100. Imprime sin "
                           "diálogo.");
        break;
    }
    w.modo->setText(modo);
    // Uses the same listo test as the click handler, so the button is enabled exactly when a test
    // can be sent.
    w.prueba->setEnabled(m_state.listo(rol));
}

void ImpresorasCard::refreshOpciones()
{
    const ImpresorasCfg& cfg = m_state.cfg();
    for (auto it = m_rutas.cbegin(); it != m_rutas.cend(); ++it) {
        // A category is painted as bar only when rolDe reports Rol::barra; every other category
        // shows as kitchen.
        const bool barra = cfg.rolDe(it.key()) == Rol::barra;
        choose(it.value().first, !barra);
        choose(it.value().second, barra);
    }
    // The toggles exist only once opciones() has built them, and refreshOpciones also runs from
    // the route buttons.
    if (m_gaveta) {
        m_gaveta->setChecked(cfg.abrirGaveta);
        m_recibo->setChecked(cfg.reciboAlCobrar);
        m_cocina->setChecked(cfg.cocinaAlAgregar);
        for (int i = 0; i < m_copias.size(); ++i)
            choose(m_copias[i], cfg.copias == i + 1);
    }
}

} // namespace kelu
