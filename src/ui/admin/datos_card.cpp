/*
 * Builds the settings card where the owner chooses between this machine's data and a shared
 * PostgreSQL server, tries the connection and writes the choice to the ini file. Once conectar()
 * has attached AppData and Persistence, the card can also show which terminal keeps the automatic
 * copies, or offer to move this machine's data to the server. Each click or keystroke goes first
 * to m_state (a DatosState); refresh() then repaints every control from it, so the widgets hold no
 * choice of their own. Connection tries run on a worker thread and report back through
 * DatosState::probada. Until conectar() runs, m_persistence is null, and refreshCompartido and
 * llevar return without doing anything.
 */
#include "datos_card.h"

#include "model/json.h"
#include "store/key_catalog.h"
#include "store/mudanza.h"
#include "store/persistence.h"
#include "ui/frame/app_data.h"

#include <QDir>
#include <QPointer>

#include "ui/frame/number_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace kelu {

namespace {

// Sets the "chosen" property that the style reads. repolish is called only when the value really
// changes, since refresh() calls this for every choice button on each repaint.
void choose(QPushButton* b, bool chosen)
{
    if (b->property("chosen").toBool() == chosen) return;
    b->setProperty("chosen", chosen);
    repolish(b);
}

// Same pattern as choose for a label's "role" property ("ok", "error" or "hint"): the label is
// repolished only when the role actually changes.
void setRole(QLabel* l, const char* role)
{
    if (l->property("role").toString() == QLatin1String(role)) return;
    l->setProperty("role", QString::fromLatin1(role));
    repolish(l);
}

} // namespace

DatosCard::DatosCard(const QString& iniPath, bool narrow, QWidget* parent) : Card(parent), m_state(iniPath)
{
    setObjectName(QStringLiteral("datosCard"));
    body()->setSpacing(12);
    body()->addWidget(
        label(QStringLiteral("Con varias cajas en el local, todas pueden trabajar con los mismos "
                             "datos en un servidor PostgreSQL de la red. El cambio se aplica al "
                             "volver a abrir KELU en este equipo."),
              "body", this));

    // When narrow, the title sits above the two choices with tighter spacing; otherwise they share
    // one line.
    auto* elegir = new QBoxLayout(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    elegir->setSpacing(narrow ? 8 : 12);
    elegir->addWidget(label(QStringLiteral("Dónde guarda los datos este equipo"), "strong", this), 1);
    auto* opciones = new QHBoxLayout;
    opciones->setSpacing(6);
    m_solo = button(QStringLiteral("Solo este equipo"), "choice", this);
    m_solo->setObjectName(QStringLiteral("soloEquipoButton"));
    m_servidor = button(QStringLiteral("Servidor PostgreSQL compartido"), "choice", this);
    m_servidor->setObjectName(QStringLiteral("servidorButton"));
    opciones->addWidget(m_solo);
    opciones->addWidget(m_servidor);
    if (narrow) opciones->addStretch();
    elegir->addLayout(opciones);
    body()->addLayout(elegir);

    // The server's fields, shown only while it is the choice.
    m_campos = new QWidget(this);
    auto* campos = new QVBoxLayout(m_campos);
    campos->setContentsMargins(0, 0, 0, 0);
    campos->setSpacing(6);
    m_conexion = new QLineEdit(m_campos);
    m_conexion->setObjectName(QStringLiteral("conexionEdit"));
    m_conexion->setPlaceholderText(QStringLiteral("host=192.168.1.10 dbname=kelu user=kelu"));
    campos->addWidget(labelled(QStringLiteral("Conexión"), m_conexion, m_campos, 6));
    campos->addWidget(
        label(QStringLiteral("La contraseña no se guarda aquí: va en el archivo de contraseñas de "
                             "PostgreSQL del equipo (.pgpass)."),
              "hint", m_campos));
    body()->addWidget(m_campos);

    // The answer line under the fields. It is selectable so that an error text can be copied.
    m_linea = label(QString(), "hint", this);
    m_linea->setObjectName(QStringLiteral("resultadoLabel"));
    m_linea->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body()->addWidget(m_linea);

    auto* acciones = new QHBoxLayout;
    acciones->setSpacing(10);
    m_probar = button(QStringLiteral("Probar conexión"), "secondary", this);
    m_probar->setObjectName(QStringLiteral("probarButton"));
    m_guardar = button(QStringLiteral("Guardar"), "primary", this);
    m_guardar->setObjectName(QStringLiteral("guardarButton"));
    acciones->addWidget(m_probar);
    acciones->addWidget(m_guardar);
    acciones->addStretch();
    body()->addLayout(acciones);

    // Every handler changes m_state first and then calls refresh(). While a try is under way,
    // elegir and escribir ignore the input, and refresh() puts the widgets back to what the state
    // holds.
    connect(m_solo, &QPushButton::clicked, this, [this] {
        m_state.elegir(DatosState::Motor::Sqlite);
        refresh();
    });
    connect(m_servidor, &QPushButton::clicked, this, [this] {
        m_state.elegir(DatosState::Motor::Postgres);
        refresh();
    });
    // textEdited fires only for the user's typing, not for setText. The setText in refresh()
    // therefore never loops back into escribir.
    connect(m_conexion, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.escribir(text);
        refresh();
    });
    // m_state.probar() returns nothing when puedeProbar() is false, and DatosCard::probar then
    // returns at once.
    connect(m_probar, &QPushButton::clicked, this, [this] { probar(m_state.probar()); });
    // For SQLite, guardar() writes the file at once and returns nothing, so only the refresh()
    // below shows the outcome. For the server, the connection comes back and is tried; the file is
    // written later, in probada, only if the server answers.
    connect(m_guardar, &QPushButton::clicked, this, [this] {
        probar(m_state.guardar());
        refresh();
    });
    // First paint from what the state read from the ini file in its constructor.
    refresh();
}

void DatosCard::showEvent(QShowEvent* e)
{
    Card::showEvent(e);
    // Another terminal's owner, or a hand on the file, may have changed it since.
    m_state.leer();
    // While a try is under way, leer() returns without reading, so the answer still lands on the
    // connection that was sent.
    refresh();
}

void DatosCard::probar(std::optional<QString> conexion)
{
    if (!conexion) return;
    // Repaints before the thread starts, so "Probando conexión…" shows and the choices and field
    // lock at once.
    refresh();
    // A server that does not answer holds the try for seconds: the screen goes on meanwhile.
    auto error = std::make_shared<QString>();
    // The error string is shared between the thread, which writes it, and the finished handler,
    // which reads it only after the thread's work has ended. The connection is captured by value,
    // so later edits do not reach the try.
    QThread* t = QThread::create([c = *conexion, error] { *error = probarConexion(c); });
    t->setObjectName(QStringLiteral("kelu-probar-conexion"));
    // The thread object frees itself once it has finished. Because the second connection uses this
    // card as its context, its handler does not run if the card is gone first.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    connect(t, &QThread::finished, this, [this, error] {
        // An empty error means the server answered. probada then either reports success or writes
        // the file if the try came from Guardar.
        m_state.probada(*error);
        refresh();
    });
    t->start();
}

// Adds the copies block and the move button below the existing controls and stores the two
// pointers that refreshCompartido and llevar need. Which of the new widgets show is decided in
// refreshCompartido.
void DatosCard::conectar(AppData& data, Persistence& persistence)
{
    m_data = &data;
    m_persistence = &persistence;
    // The copies of the shared database: one terminal keeps them.
    m_copias = new QWidget(this);
    auto* copias = new QVBoxLayout(m_copias);
    copias->setContentsMargins(0, 4, 0, 0);
    copias->setSpacing(6);
    m_guarda = button(QStringLiteral("Este equipo guarda las copias"), "choice", m_copias);
    m_guarda->setObjectName(QStringLiteral("guardaCopiasButton"));
    m_guarda->setCheckable(true);
    auto* fila = new QHBoxLayout;
    fila->addWidget(m_guarda);
    fila->addStretch();
    copias->addLayout(fila);
    m_copiasLinea = label(QString(), "hint", m_copias);
    m_copiasLinea->setObjectName(QStringLiteral("copiasLabel"));
    m_copiasLinea->setWordWrap(true);
    copias->addWidget(m_copiasLinea);
    body()->addWidget(m_copias);
    // clicked carries the button's new checked state. Checking names this machine, with its id,
    // name and backup folder, as the keeper; unchecking clears the name, which the hint text
    // describes as each terminal keeping its own copies.
    connect(m_guarda, &QPushButton::clicked, this, [this](bool marcado) {
        if (marcado)
            m_data->setGuardaCopias(esteEquipoGuarda());
        else
            m_data->setGuardaCopias(std::nullopt);
        refreshCompartido();
    });
    // A change of keeper reported by AppData repaints the block, so a change made elsewhere shows
    // here too.
    connect(&data, &AppData::copiasCambiadas, this, &DatosCard::refreshCompartido);

    // This machine's data, taken to an empty shared database.
    m_llevar = button(QStringLiteral("Llevar estos datos al servidor"), "secondary", this);
    m_llevar->setObjectName(QStringLiteral("llevarButton"));
    m_llevarLinea = label(QString(), "hint", this);
    m_llevarLinea->setObjectName(QStringLiteral("llevarLabel"));
    m_llevarLinea->setWordWrap(true);
    auto* llevarFila = new QHBoxLayout;
    llevarFila->addWidget(m_llevar);
    llevarFila->addStretch();
    body()->addLayout(llevarFila);
    body()->addWidget(m_llevarLinea);
    connect(m_llevar, &QPushButton::clicked, this, &DatosCard::llevar);
    refreshCompartido();
}

// The folder stays empty when there is no backup service or its folder cannot be read. Otherwise
// it is converted to native separators because it is shown to the owner.
AppData::GuardaCopias DatosCard::esteEquipoGuarda() const
{
    QString carpeta;
    if (const auto service = m_persistence->backups().service())
        if (const auto folder = service->folder(); folder.isOk())
            carpeta = QDir::toNativeSeparators(folder.value());
    return AppData::GuardaCopias{idDeEsteEquipo(), nombreDeEsteEquipo(), carpeta};
}

// Moves this machine's data to the server typed in the card. A safety copy is made first, then the
// data is sent, and on success the ini file is switched to the server and mudado is emitted.
void DatosCard::llevar()
{
    // A second click while a move is running, or a click before conectar, does nothing.
    if (m_llevando || !m_persistence)
        return;
    const QString conexion = m_state.conexion();
    // Stops on either a problem reported by problemaConexion or an empty connection. The line then
    // shows that problem, or a prompt to write the connection when there is no problem text.
    if (const QString problema = problemaConexion(conexion); !problema.isEmpty() || conexion.trimmed().isEmpty()) {
        m_llevarLinea->setText(problema.isEmpty() ? QStringLiteral("Escribe la conexión del servidor.") : problema);
        setRole(m_llevarLinea, "error");
        return;
    }
    m_llevando = true;
    // Nothing is charged here meanwhile (it would stay on this machine alone), and the card stays
    // until the answer.
    window()->setEnabled(false);
    m_llevarLinea->setText(QStringLiteral("Guardando una copia de seguridad antes de llevar los datos…"));
    setRole(m_llevarLinea, "hint");
    // m_llevando is now true, so this disables the move button for the rest of the move.
    refreshCompartido();
    // Runs once with the outcome of the move. The ini file is written only when the move
    // succeeded. If writing it fails, the error is appended to the message, no mudado is emitted
    // and the window is enabled again. After mudado the window stays disabled, since KELU is to
    // open again.
    auto fin = [this](bool ok, const QString& mensaje) {
        m_llevando = false;
        QString texto = mensaje;
        bool enServidor = false;
        if (ok) {
            QString error;
            enServidor = guardarDatosConfig(m_state.iniPath(),
                                            DatosConfig{DatosConfig::Motor::Postgres, m_state.conexion()}, &error);
            if (enServidor)
                texto += QStringLiteral(" KELU se abrirá de nuevo para trabajar con el servidor.");
            else
                texto += QLatin1Char(' ') + error;
            // Reloads the state from the file just written, so the card shows the server choice
            // that is now in force.
            m_state.leer();
            refresh();
        }
        m_llevarLinea->setText(texto);
        setRole(m_llevarLinea, ok ? "ok" : "error");
        refreshCompartido();
        if (enServidor)
            emit mudado();
        else
            window()->setEnabled(true);
    };
    // A safety copy first: the data is taken to the server only once it is kept here too.
    m_persistence->backups().backupNow(
        [this, conexion, fin](BackupResult r) {
            // A failed backup ends the move before anything is sent to the server.
            if (r == BackupResult::Failed) {
                fin(false, QStringLiteral("No se pudo guardar la copia de seguridad; no se llevó nada."));
                return;
            }
            m_llevarLinea->setText(QStringLiteral("Llevando los datos al servidor…"));
            // The machine that kept the restaurant's copies goes on keeping them, now of every
            // terminal, unless one is already named.
            std::map<QString, std::string> extra;
            // Extra keys sent along with the data: when no keeper is named yet, this machine is
            // named under keys::copias as JSON.
            if (!m_data->guardaCopias())
                extra.emplace(QString(keys::copias), dumpJson(esteEquipoGuarda().toJson()));
            llevarAlServidor(m_persistence->store(), conexion, this, fin, std::move(extra));
        },
        this);
}

// Repaints the parts added by conectar. The copies block shows only when the store in use is a
// server. The move button shows only on local data while the card has the server chosen.
void DatosCard::refreshCompartido()
{
    if (!m_persistence)
        return;
    const bool enServidor = m_persistence->store().isServer();
    m_copias->setVisible(enServidor);
    if (enServidor) {
        const auto quien = m_data->guardaCopias();
        // yo is true only when a keeper is named and its id is this machine's.
        const bool yo = quien && quien->id == idDeEsteEquipo();
        m_guarda->setChecked(yo);
        choose(m_guarda, yo);
        if (!quien)
            m_copiasLinea->setText(QStringLiteral("Ningún equipo está marcado: cada equipo guarda sus propias copias "
                                                  "automáticas en su carpeta de datos."));
        else if (yo)
            m_copiasLinea->setText(QStringLiteral("Este equipo guarda las copias automáticas en %1.").arg(quien->carpeta));
        else
            m_copiasLinea->setText(QStringLiteral("Las copias automáticas las guarda «%1» en %2.")
                                       .arg(quien->equipo, quien->carpeta));
    }
    m_llevar->setVisible(!enServidor && m_state.servidor());
    // The move button is disabled while a move or a connection try is under way.
    m_llevar->setEnabled(!m_llevando && !m_state.probando());
    // The move's result line is hidden while it is empty, and always once the store is the server.
    m_llevarLinea->setVisible(!enServidor && !m_llevarLinea->text().isEmpty());
}

// Repaints the choice, the connection field, the buttons and the answer line from m_state alone,
// then the shared part.
void DatosCard::refresh()
{
    const bool servidor = m_state.servidor(), probando = m_state.probando();
    choose(m_solo, !servidor);
    choose(m_servidor, servidor);
    m_solo->setEnabled(!probando);
    m_servidor->setEnabled(!probando);
    m_campos->setVisible(servidor);
    // The text is set only when it differs, so typing never has the cursor reset by setText.
    if (m_conexion->text() != m_state.conexion()) m_conexion->setText(m_state.conexion());
    m_conexion->setReadOnly(probando);
    m_probar->setVisible(servidor);
    m_probar->setEnabled(m_state.puedeProbar());
    m_guardar->setEnabled(m_state.puedeGuardar());

    const QString linea = m_state.linea();
    // When the typed connection holds a password, its problem replaces the answer line and forces
    // the error tone through linea() and tono().
    markInvalid(m_conexion, m_state.conexionMala());
    m_linea->setText(linea);
    m_linea->setVisible(!linea.isEmpty());
    refreshCompartido();
    // Nada and Espera share the hint style; only Bien and Mal are coloured.
    switch (m_state.tono()) {
    case DatosState::Tono::Bien:
        setRole(m_linea, "ok");
        break;
    case DatosState::Tono::Mal:
        setRole(m_linea, "error");
        break;
    case DatosState::Tono::Nada:
    case DatosState::Tono::Espera:
        setRole(m_linea, "hint");
        break;
    }
}

} // namespace kelu
