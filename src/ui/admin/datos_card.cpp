#include "datos_card.h"

#include "ui/frame/number_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace kelu {

namespace {

void choose(QPushButton* b, bool chosen)
{
    if (b->property("chosen").toBool() == chosen) return;
    b->setProperty("chosen", chosen);
    repolish(b);
}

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

    connect(m_solo, &QPushButton::clicked, this, [this] {
        m_state.elegir(DatosState::Motor::Sqlite);
        refresh();
    });
    connect(m_servidor, &QPushButton::clicked, this, [this] {
        m_state.elegir(DatosState::Motor::Postgres);
        refresh();
    });
    connect(m_conexion, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.escribir(text);
        refresh();
    });
    connect(m_probar, &QPushButton::clicked, this, [this] { probar(m_state.probar()); });
    connect(m_guardar, &QPushButton::clicked, this, [this] {
        probar(m_state.guardar());
        refresh();
    });
    refresh();
}

void DatosCard::showEvent(QShowEvent* e)
{
    Card::showEvent(e);
    // Another terminal's owner, or a hand on the file, may have changed it since.
    m_state.leer();
    refresh();
}

void DatosCard::probar(std::optional<QString> conexion)
{
    if (!conexion) return;
    refresh();
    // A server that does not answer holds the try for seconds: the screen goes on meanwhile.
    auto error = std::make_shared<QString>();
    QThread* t = QThread::create([c = *conexion, error] { *error = probarConexion(c); });
    t->setObjectName(QStringLiteral("kelu-probar-conexion"));
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    connect(t, &QThread::finished, this, [this, error] {
        m_state.probada(*error);
        refresh();
    });
    t->start();
}

void DatosCard::refresh()
{
    const bool servidor = m_state.servidor(), probando = m_state.probando();
    choose(m_solo, !servidor);
    choose(m_servidor, servidor);
    m_solo->setEnabled(!probando);
    m_servidor->setEnabled(!probando);
    m_campos->setVisible(servidor);
    if (m_conexion->text() != m_state.conexion()) m_conexion->setText(m_state.conexion());
    m_conexion->setReadOnly(probando);
    m_probar->setVisible(servidor);
    m_probar->setEnabled(m_state.puedeProbar());
    m_guardar->setEnabled(m_state.puedeGuardar());

    const QString linea = m_state.linea();
    markInvalid(m_conexion, m_state.conexionMala());
    m_linea->setText(linea);
    m_linea->setVisible(!linea.isEmpty());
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
