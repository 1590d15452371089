/*
 * Holds the data-location choice as a small state machine over the ini file: leer loads it, elegir
 * and escribir change it, probar and guardar start a connection try, and probada ends it. While
 * m_probando is set, leer, elegir, escribir and another probar are all refused, so the answer of a
 * try always belongs to the connection that was sent. The line under the fields comes from
 * m_mensaje and m_tono, except that a connection holding a password replaces both.
 */
#include "datos_state.h"

#include <utility>

namespace kelu {

namespace {

// Told while typing: a password. A string libpq cannot read yet is often one still being typed;
// trying it says what is wrong.
QString problema(const QString& conexion)
{
    return llevaContrasena(conexion) ? problemaConexion(conexion) : QString();
}

} // namespace

DatosState::DatosState(QString iniPath) : m_ini(std::move(iniPath))
{
    leer();
}

// A problem found while reading the file comes back in p and is shown in the Mal tone. A clean
// read clears the line.
void DatosState::leer()
{
    if (m_probando) return;
    QString p;
    const DatosConfig c = leerDatosConfig(m_ini, &p);
    m_motor = c.motor;
    m_conexion = c.conexion;
    decir(p, p.isEmpty() ? Tono::Nada : Tono::Mal);
}

void DatosState::elegir(Motor motor)
{
    // Choosing the engine already chosen keeps the last message.
    if (m_probando || motor == m_motor) return;
    m_motor = motor;
    decir({}, Tono::Nada);
}

void DatosState::escribir(const QString& conexion)
{
    if (m_probando || conexion == m_conexion) return;
    m_conexion = conexion;
    decir({}, Tono::Nada);
}

bool DatosState::conexionMala() const
{
    // False while a try is under way, so the line then reads "Probando conexión…" instead of the
    // password warning.
    return servidor() && !m_probando && !problema(m_conexion).isEmpty();
}

bool DatosState::puedeProbar() const
{
    return servidor() && !m_probando && !m_conexion.trimmed().isEmpty() && !conexionMala();
}

bool DatosState::puedeGuardar() const
{
    // SQLite can be saved whenever no try is under way. The server needs the same conditions as a
    // try, because it is saved only through one.
    return servidor() ? puedeProbar() : !m_probando;
}

std::optional<QString> DatosState::probar()
{
    if (!puedeProbar()) return std::nullopt;
    m_probando = true;
    // Cleared so that a plain "Probar conexión" never writes the file, even if an earlier Guardar
    // was pending.
    m_guardarSiResponde = false;
    decir(QStringLiteral("Probando conexión…"), Tono::Espera);
    return m_conexion.trimmed();
}

std::optional<QString> DatosState::guardar()
{
    if (!puedeGuardar()) return std::nullopt;
    if (!servidor()) {
        // The connection typed stays in the file for a later return to the server, when it may.
        const QString conexion = problemaConexion(m_conexion).isEmpty() ? m_conexion.trimmed() : QString();
        escribirArchivo({Motor::Sqlite, conexion},
                        QStringLiteral("KELU usará los datos de este equipo al volver a abrirse."));
        return std::nullopt;
    }
    auto conexion = probar();
    // Set only when a try really started, so probada writes the file only for this Guardar.
    m_guardarSiResponde = conexion.has_value();
    return conexion;
}

void DatosState::probada(const QString& error)
{
    // An answer that arrives with no try under way is ignored.
    if (!m_probando) return;
    m_probando = false;
    // Reads the flag and resets it in one step, so a single answer can write the file at most
    // once.
    const bool guardar = std::exchange(m_guardarSiResponde, false);
    if (!error.isEmpty()) {
        // For example, an error "X" during Guardar reads "X No se guardó nada.", while during
        // Probar it reads just "X".
        decir(guardar ? error + QStringLiteral(" No se guardó nada.") : error, Tono::Mal);
        return;
    }
    if (!guardar) {
        decir(QStringLiteral("Conexión correcta"), Tono::Bien);
        return;
    }
    escribirArchivo({Motor::Postgres, m_conexion.trimmed()},
                    QStringLiteral("Guardado en kelu.ini. KELU usará el servidor al volver a abrirse."));
}

void DatosState::escribirArchivo(const DatosConfig& config, const QString& hecho)
{
    QString error;
    if (guardarDatosConfig(m_ini, config, &error))
        decir(hecho, Tono::Bien);
    else
        decir(error, Tono::Mal);
}

void DatosState::decir(QString texto, Tono tono)
{
    m_mensaje = std::move(texto);
    m_tono = tono;
}

QString DatosState::linea() const
{
    return conexionMala() ? problema(m_conexion) : m_mensaje;
}

DatosState::Tono DatosState::tono() const
{
    return conexionMala() ? Tono::Mal : m_tono;
}

} // namespace kelu
