#pragma once

#include "model/records/lista.h"
#include "model/records/plato.h"
#include "print/impresoras.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kelu {

// The "Impresoras" section: the printers' settings as the owner sees and types them. A choice is
// stored only while what is shown can be used; a half-typed host or port stays on screen with the
// line that says what is wrong, and the stored destination keeps its last good value.
class ImpresorasState
{
  public:
    static constexpr std::array<Rol, 4> ROLES{Rol::recibos, Rol::cocina, Rol::barra, Rol::reportes};

    // What a role's fields show.
    struct Campos
    {
        Destino::Tipo tipo = Destino::Tipo::preguntar;
        QString impresora;
        QString host;
        QString puerto;
        Papel papel = Papel::mm80;
        QString errorHost;   // empty while the host is good (or not asked for)
        QString errorPuerto; // likewise for the port
    };

    // sistema: the names of the system's printers, or none while they are being asked for.
    ImpresorasState(ImpresorasCfg stored, std::optional<QStringList> sistema);
    // The system's answer, once it comes.
    void setSistema(QStringList sistema) { m_sistema = std::move(sistema); }
    bool sistemaLeido() const { return m_sistema.has_value(); }

    const ImpresorasCfg& cfg() const { return m_cfg; }
    const Campos& campos(Rol rol) const { return m_campos[index(rol)]; }
    // The printers to offer: the system's, and a stored one the system no longer lists.
    QStringList impresoras() const;
    // Until the system has answered, a stored printer counts as installed.
    bool instalada(const QString& nombre) const { return !m_sistema || m_sistema->contains(nombre); }

    // Each returns true when the setting to store changed; false leaves the store as it is.
    bool preguntar(Rol rol);
    bool sistema(Rol rol, const QString& impresora);
    bool red(Rol rol);
    bool host(Rol rol, const QString& text);
    bool puerto(Rol rol, const QString& text);
    bool papel(Rol rol, Papel papel);

    // The destination as the fields show it, when it can be used (a test page may be printed on it).
    bool listo(Rol rol) const;
    Destino destino(Rol rol) const;

    // Cocina or Barra for the lines of a category.
    bool ruta(const QString& categoria, Rol rol);
    bool gaveta(bool on);
    bool copias(int n);
    bool reciboAlCobrar(bool on);
    bool cocinaAlAgregar(bool on);

    // The menu's categories, then any other category a dish has, in the order first met.
    static QStringList categorias(const Lista<Plato>& platos);

  private:
    static int index(Rol rol) { return static_cast<int>(rol); }
    // Takes the role's fields into the setting when they can be used.
    bool aplicar(Rol rol);
    bool cambiar(ImpresorasCfg next);

    ImpresorasCfg m_cfg;
    std::optional<QStringList> m_sistema;
    std::array<Campos, 4> m_campos;
};

} // namespace kelu
