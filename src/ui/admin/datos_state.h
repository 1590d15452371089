#pragma once

#include "store/datos_config.h"

#include <QString>
#include <optional>

namespace kelu {

// "Datos compartidos": where this terminal keeps its data, as kelu.ini says and as the owner
// chooses and types it. The choice takes effect when KELU opens again. A server is written only
// once it has answered; trying it is the widget's work, off the screen's thread.
class DatosState
{
  public:
    using Motor = DatosConfig::Motor;
    // How the line under the fields reads: nothing, a try under way, done, or what went wrong.
    enum class Tono { Nada, Espera, Bien, Mal };

    explicit DatosState(QString iniPath);

    // Reads kelu.ini again: the choice and the connection go back to what the file says, and a
    // setting there that cannot be used is told. Not while a try is under way.
    void leer();

    Motor motor() const { return m_motor; }
    const QString& iniPath() const { return m_ini; }
    const QString& conexion() const { return m_conexion; }
    bool servidor() const { return m_motor == Motor::Postgres; }
    bool probando() const { return m_probando; }

    // Choosing and typing clear the last answer; both wait while a try is under way.
    void elegir(Motor motor);
    void escribir(const QString& conexion);

    // The connection typed holds a password: it is refused where it is typed.
    bool conexionMala() const;
    bool puedeProbar() const;
    bool puedeGuardar() const;

    // "Probar conexión": the connection to try, or nothing when it cannot be tried now.
    std::optional<QString> probar();
    // "Guardar": SQLite is written at once and nothing comes back; for the server, the connection to
    // try first comes back, and probada() writes it if it answers.
    std::optional<QString> guardar();
    // The answer of the try: "" when the server answered, else why not.
    void probada(const QString& error);

    // The line under the fields: what is wrong with the connection typed, else the last answer.
    QString linea() const;
    Tono tono() const;

  private:
    void escribirArchivo(const DatosConfig& config, const QString& hecho);
    void decir(QString texto, Tono tono);

    QString m_ini;
    Motor m_motor = Motor::Sqlite;
    QString m_conexion;
    bool m_probando = false;
    bool m_guardarSiResponde = false;
    QString m_mensaje;
    Tono m_tono = Tono::Nada;
};

} // namespace kelu
