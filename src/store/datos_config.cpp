/*
 * Reads and writes the [datos] section of kelu.ini line by line by hand, and checks PostgreSQL
 * connection strings with libpq's own parser. leerDatosConfig keeps the last motor and conexion
 * inside [datos] and passes the connection through problemaConexion, so a string holding a
 * password is dropped, never returned. guardarDatosConfig checks the same things first. It then
 * writes the file back with its other lines, its byte-order mark and its line ending unchanged,
 * and replaces it at once through QSaveFile. probarConexion reuses that parse to connect with a
 * time limit and run SELECT 1, and the terminal's id is made once and kept in per-user QSettings.
 */
#include "datos_config.h"

#include <QUuid>

#include <QSysInfo>

#include <QSettings>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace kelu {

namespace {

// Compared against seccion()'s lower-cased, trimmed name, so "[Datos]" and "[ DATOS ]" both open
// the section.
const QByteArray SECCION = QByteArrayLiteral("datos");
const QByteArray BOM = QByteArrayLiteral("\xEF\xBB\xBF");

QString conContrasena()
{
    return QStringLiteral("La conexión no puede llevar la contraseña: ponla en el archivo de contraseñas de "
                          "PostgreSQL (.pgpass) del equipo.");
}

// Used in error messages; a relative ini path is resolved against the current directory.
QString carpeta(const QString& iniPath)
{
    return QDir::toNativeSeparators(QFileInfo(iniPath).absolutePath());
}

// Owns the array PQconninfoParse returns and frees it with PQconninfoFree; a null list means libpq
// could not read the string.
struct Opciones
{
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> lista{nullptr, PQconninfoFree};
    bool leida() const { return lista != nullptr; }
};

// libpq's own reading of the string, keywords and URIs alike; nothing when it cannot read it.
Opciones leer(const QString& conexion)
{
    Opciones o;
    char* err = nullptr;
    // The UTF-8 temporary lives to the end of this statement, so constData stays valid for the
    // whole call.
    o.lista.reset(PQconninfoParse(conexion.toUtf8().constData(), &err));
    if (err) PQfreemem(err); // it may quote the string, password and all
    return o;
}

bool tieneContrasena(const Opciones& o)
{
    // The array ends at an entry with a null keyword; an unread string has no list and counts as
    // holding no password.
    for (const PQconninfoOption* op = o.lista.get(); op && op->keyword; ++op) {
        const QByteArray k(op->keyword);
        // The key file's passphrase is as secret as the password.
        if ((k == "password" || k == "sslpassword") && op->val && *op->val) return true;
    }
    return false;
}

bool esClave(const QByteArray& clave, const char* nombre)
{
    // nombre must already be lower case, since only the key is trimmed and lowered.
    return clave.trimmed().toLower() == nombre;
}

bool esConexion(const QByteArray& clave)
{
    // Two spellings of the key are accepted, compared as bytes.
    return esClave(clave, "conexion") || esClave(clave, "conexi\xC3\xB3n");
}

// A section header's name, lower case; empty for any other line.
QByteArray seccion(const QByteArray& linea)
{
    const QByteArray t = linea.trimmed();
    // A line such as "[datos" yields an empty name, which never equals SECCION.
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']')) return {};
    return t.mid(1, t.size() - 2).trimmed().toLower();
}

bool comentario(const QByteArray& t)
{
    // Expects a line that is already trimmed.
    return t.isEmpty() || t.startsWith(';') || t.startsWith('#');
}

// The file's lines without their ends (and without a leading byte-order mark, kept apart).
struct Lineas
{
    QByteArrayList lineas;
    QByteArray fin = "\n";
    bool bom = false;
};

// Example: "a\r\nb\r\n" gives fin "\r\n" and lines {"a","b"}; only one final newline is chopped,
// so "a\n\n" gives {"a",""}.
Lineas partir(QByteArray texto)
{
    Lineas l;
    if (texto.startsWith(BOM)) {
        l.bom = true;
        texto.remove(0, BOM.size());
    }
    // A single CRLF anywhere makes the whole file be written back with CRLF.
    if (texto.contains("\r\n")) l.fin = "\r\n";
    if (texto.endsWith('\n')) texto.chop(1);
    // Without this, splitting an empty text would give one empty line.
    if (texto.isEmpty()) return l;
    l.lineas = texto.split('\n');
    for (QByteArray& s : l.lineas)
        if (s.endsWith('\r')) s.chop(1);
    return l;
}

// A value as written after "=", and without the quotes an editor or QSettings may put around it.
QString valor(const QByteArray& linea, int igual)
{
    // Everything after the first '=' is kept, so with "conexion=host=a" igual is 8 and the value
    // is "host=a".
    QByteArray v = linea.mid(igual + 1).trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
    return QString::fromUtf8(v);
}

} // namespace

QString datosIniPath()
{
    const QString otro = qEnvironmentVariable("KELU_INI");
    if (!otro.isEmpty()) return otro;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kelu.ini");
}

bool llevaContrasena(const QString& conexion)
{
    return tieneContrasena(leer(conexion));
}

QString problemaConexion(const QString& conexion)
{
    // A line break would spread the saved value over several lines, and reading takes only the
    // first.
    for (const QChar c : conexion)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return QStringLiteral("La conexión va en una sola línea.");
    const Opciones o = leer(conexion);
    if (!o.leida())
        return QStringLiteral("La conexión no se entiende: escríbela como host=192.168.1.10 dbname=kelu "
                              "user=kelu.");
    return tieneContrasena(o) ? conContrasena() : QString();
}

DatosConfig leerDatosConfig(const QString& iniPath, QString* problema)
{
    QString nada;
    // p is the caller's string or a local one, so the code below assigns it unconditionally.
    QString& p = problema ? *problema : nada;
    p.clear();
    QFile f(iniPath);
    // No file: SQLite, with problema left empty.
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) {
        p = QStringLiteral("No se pudo leer kelu.ini en ") + carpeta(iniPath) + QStringLiteral(": ") +
            f.errorString();
        return {};
    }
    QString motor, conexion;
    bool enDatos = false;
    // Lines before any header are outside the section; a key repeated later overwrites the earlier
    // value.
    for (const QByteArray& linea : partir(f.readAll()).lineas) {
        const QByteArray t = linea.trimmed();
        if (comentario(t)) continue;
        // Every line starting with '[' ends the section unless it names datos, even one seccion()
        // cannot read.
        if (t.startsWith('[')) {
            enDatos = seccion(t) == SECCION;
            continue;
        }
        const int igual = t.indexOf('=');
        if (!enDatos || igual < 0) continue;
        const QByteArray clave = t.left(igual);
        if (esClave(clave, "motor"))
            motor = valor(t, igual).toLower();
        else if (esConexion(clave))
            conexion = valor(t, igual);
    }

    DatosConfig c;
    // Empty or "sqlite" keeps the default Sqlite.
    if (motor == QLatin1String("postgres") || motor == QLatin1String("postgresql")) {
        c.motor = DatosConfig::Motor::Postgres;
    } else if (!motor.isEmpty() && motor != QLatin1String("sqlite")) {
        // Only the first 40 characters of the unknown motor are quoted.
        p = QStringLiteral("kelu.ini dice motor=«") + motor.left(40) +
            QStringLiteral("», que KELU no conoce: escribe motor=sqlite o motor=postgres.");
        return c;
    }
    // A connection that could not be shown safely is not handed on, not even to say what is wrong
    // with it. Beside SQLite it is only dropped: nothing is connected to.
    const QString malo = conexion.isEmpty() ? QString() : problemaConexion(conexion);
    // Only a connection free of problems is copied out.
    if (malo.isEmpty()) c.conexion = conexion;
    if (c.motor == DatosConfig::Motor::Postgres) {
        if (!malo.isEmpty())
            p = malo;
        else if (conexion.isEmpty())
            p = QStringLiteral("kelu.ini dice motor=postgres pero no dice cómo llegar al servidor: falta "
                               "conexion=host=… dbname=… user=….");
    }
    return c;
}

bool guardarDatosConfig(const QString& iniPath, const DatosConfig& config, QString* error)
{
    QString nada;
    QString& e = error ? *error : nada;
    e.clear();
    // Checked and written trimmed.
    const QString conexion = config.conexion.trimmed();
    if (config.motor == DatosConfig::Motor::Postgres && conexion.isEmpty()) {
        e = QStringLiteral("Falta la conexión con el servidor.");
        return false;
    }
    // A connection saved beside SQLite is checked too.
    if (!conexion.isEmpty()) {
        e = problemaConexion(conexion);
        if (!e.isEmpty()) return false;
    }

    QByteArray texto;
    QFile actual(iniPath);
    if (actual.exists()) {
        // Whatever else the file holds is written back as it was; a file that cannot be read is left
        // alone rather than replaced by [datos] alone.
        if (!actual.open(QIODevice::ReadOnly)) {
            e = QStringLiteral("No se pudo leer kelu.ini en ") + carpeta(iniPath) + QStringLiteral(": ") +
                actual.errorString();
            return false;
        }
        texto = actual.readAll();
        actual.close();
    }
    // An absent or empty file gives no lines, so it becomes just the new section.
    const Lineas l = partir(texto);
    QByteArrayList nuevas{"motor=" +
                          QByteArray(config.motor == DatosConfig::Motor::Postgres ? "postgres" : "sqlite")};
    // Written without quotes; valor() removes quotes if an editor adds them.
    if (!conexion.isEmpty()) nuevas << "conexion=" + conexion.toUtf8();

    QByteArrayList out;
    bool enDatos = false, puestas = false;
    for (const QByteArray& linea : l.lineas) {
        const QByteArray t = linea.trimmed();
        if (t.startsWith('[')) {
            enDatos = seccion(t) == SECCION;
            out << linea;
            // The new keys go right under the first [datos] header; e.g. "[datos]",
            // "motor=sqlite", "x=1" becomes "[datos]", "motor=postgres", "conexion=…", "x=1". A
            // second [datos] section only loses its motor and conexion lines.
            if (enDatos && !puestas) {
                out << nuevas;
                puestas = true;
            }
            continue;
        }
        const int igual = t.indexOf('=');
        // Comment lines in [datos] are kept even when they mention these keys.
        if (enDatos && !comentario(t) && igual >= 0 &&
            (esClave(t.left(igual), "motor") || esConexion(t.left(igual))))
            continue;
        out << linea;
    }
    if (!puestas) {
        // A blank line separates the appended section unless the file already ends with one.
        if (!out.isEmpty() && !out.last().trimmed().isEmpty()) out << QByteArray();
        out << "[" + SECCION + "]" << nuevas;
    }

    // The data goes to a temporary file and replaces iniPath only on commit.
    QSaveFile f(iniPath);
    const auto fallo = [&] {
        e = QStringLiteral("No se pudo guardar kelu.ini en ") + carpeta(iniPath) + QStringLiteral(": ") +
            f.errorString();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly)) return fallo();
    // The file always ends with a line end, in the file's own style.
    const QByteArray escrito = (l.bom ? BOM : QByteArray()) + out.join(l.fin) + l.fin;
    if (f.write(escrito) != escrito.size()) {
        // Discards the temporary file so that commit cannot replace the original with part of the
        // text.
        f.cancelWriting();
        return fallo();
    }
    if (!f.commit()) return fallo();
    return true;
}

QString probarConexion(const QString& conexion)
{
    if (conexion.trimmed().isEmpty()) return QStringLiteral("Escribe la conexión con el servidor.");
    const QString problema = problemaConexion(conexion);
    if (!problema.isEmpty()) return problema;

    // The string as libpq read it, with a time limit when it names none: an address that does not
    // answer would otherwise hold the try for minutes.
    const Opciones o = leer(conexion);
    std::vector<const char*> claves, valores;
    bool plazo = false;
    // problemaConexion has already refused strings libpq cannot read, so the list exists here.
    for (const PQconninfoOption* op = o.lista.get(); op->keyword; ++op) {
        // The parse lists every keyword libpq knows, most without a value; only those given are
        // passed on.
        if (!op->val || !*op->val) continue;
        plazo = plazo || qstrcmp(op->keyword, "connect_timeout") == 0;
        claves.push_back(op->keyword);
        valores.push_back(op->val);
    }
    if (!plazo) {
        claves.push_back("connect_timeout");
        valores.push_back("5");
    }
    // PQconnectdbParams reads both arrays up to a null entry.
    claves.push_back(nullptr);
    valores.push_back(nullptr);

    // expand_dbname 0: the values are taken as already parsed, and dbname is not read as a
    // connection string again.
    const std::unique_ptr<PGconn, void (*)(PGconn*)> c(PQconnectdbParams(claves.data(), valores.data(), 0),
                                                       PQfinish);
    // simplified() folds libpq's multi-line messages onto one line.
    const auto mensaje = [](const char* m) { return QString::fromLocal8Bit(m).simplified(); };
    if (!c) return QStringLiteral("No se pudo conectar: no hay memoria para la conexión.");
    if (PQstatus(c.get()) != CONNECTION_OK) {
        if (PQconnectionNeedsPassword(c.get()))
            return QStringLiteral("No se pudo conectar: el servidor pide una contraseña y este equipo no la "
                                  "tiene en su archivo de contraseñas de PostgreSQL (.pgpass).");
        return QStringLiteral("No se pudo conectar: ") + mensaje(PQerrorMessage(c.get()));
    }
    // Proves the session can run queries, not only open a connection.
    const std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(c.get(), "SELECT 1"), PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        return QStringLiteral("El servidor respondió, pero no dejó consultar: ") +
               mensaje(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(c.get()));
    return {};
}

QString idDeEsteEquipo()
{
    QSettings equipo(QSettings::UserScope, QCoreApplication::applicationName(), QStringLiteral("equipo"));
    QString id = equipo.value(QStringLiteral("id")).toString();
    // Made on the first call only; later calls return the stored id.
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        equipo.setValue(QStringLiteral("id"), id);
        equipo.sync();
    }
    return id;
}

QString nombreDeEsteEquipo()
{
    const QString host = QSysInfo::machineHostName();
    // Falls back to a fixed phrase when the host name is empty.
    return host.isEmpty() ? QStringLiteral("este equipo") : host;
}

} // namespace kelu
