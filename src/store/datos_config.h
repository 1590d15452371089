#pragma once

#include <QString>

namespace kelu {

// Where this terminal keeps its data: the SQLite file of this machine (the default, with nothing
// configured) or a PostgreSQL database shared by the restaurant's terminals. Set in the section
// [datos] of kelu.ini beside the program:
//
//   [datos]
//   motor=postgres
//   conexion=host=192.168.1.10 dbname=kelu user=kelu
//
// The connection never holds the password: libpq reads it from the machine's .pgpass.
struct DatosConfig
{
    enum class Motor { Sqlite, Postgres };
    Motor motor = Motor::Sqlite;
    QString conexion; // a libpq connection string: keywords (host=… dbname=…) or a postgresql:// URI

    bool operator==(const DatosConfig&) const = default;
};

// "kelu.ini" beside the program; the environment variable KELU_INI names another file (tests, and
// a second copy of the program on one machine).
QString datosIniPath();

// Reads [datos] of the file. An absent file, section or key is SQLite with no problem. A setting
// that cannot be used (an unknown motor, a server without a connection, a connection that holds a
// password or cannot be read) sets *problema to a sentence to show, and the configuration returned
// is not to be used in its place. A connection with a password is never returned nor quoted.
DatosConfig leerDatosConfig(const QString& iniPath, QString* problema = nullptr);

// Writes [datos] (motor, and conexion when there is one) and leaves every other line of the file as
// it was. The file is replaced whole or not at all. False with *error set when the connection holds
// a password or cannot be read, or when the file cannot be written.
bool guardarDatosConfig(const QString& iniPath, const DatosConfig& config, QString* error);

// Whether libpq reads a password (or a key's passphrase) in the string.
bool llevaContrasena(const QString& conexion);
// What keeps a connection string from being saved: "" when it can be; else the sentence to show.
// A string libpq cannot read is refused too, since it cannot be told free of a password.
QString problemaConexion(const QString& conexion);

// Connects to the server (at most 5 s per address unless the string says otherwise) and asks
// SELECT 1: "" when it answered, else the reason in Spanish with libpq's own message. Blocks: call
// it off the interface's thread.
QString probarConexion(const QString& conexion);
// This terminal's own id (made once and kept in this machine's settings) and its name, to say which
// terminal keeps the shared database's copies.
QString idDeEsteEquipo();
QString nombreDeEsteEquipo();

} // namespace kelu
