/*
 * Keeps two views of the printer settings: the stored ImpresorasCfg, and for each role the fields
 * as shown, including text that may not parse yet. The role setters edit those fields and then go
 * through aplicar, which copies them into a copy of the stored setting only when listo allows it.
 * cambiar then replaces the stored setting only when the result differs, and its true return tells
 * the caller there is something to write. The route, drawer, copies and automatic-print setters
 * build their copy directly and pass through the same cambiar.
 */
#include "impresoras_state.h"

#include "model/catalogs.h"
#include "print/network_printer.h"

namespace kelu {

// Each role's fields start from its stored destination; the port becomes text so it can later hold
// half-typed input.
ImpresorasState::ImpresorasState(ImpresorasCfg stored, std::optional<QStringList> sistema)
    : m_cfg(std::move(stored)), m_sistema(std::move(sistema))
{
    for (const Rol rol : ROLES) {
        const Destino& d = m_cfg.destino(rol);
        Campos& c = m_campos[index(rol)];
        c.tipo = d.tipo;
        c.impresora = d.impresora;
        c.host = d.host;
        c.puerto = QString::number(d.puerto);
        c.papel = d.papel;
    }
}

QStringList ImpresorasState::impresoras() const
{
    // Until the system answers, the list holds only stored system printers; for example, a system
    // listing A and B with Cocina stored on C gives A, B, C.
    QStringList out = m_sistema.value_or(QStringList());
    for (const Rol rol : ROLES) {
        const Destino& d = m_cfg.destino(rol);
        if (d.tipo == Destino::Tipo::sistema && !out.contains(d.impresora)) out << d.impresora;
    }
    return out;
}

bool ImpresorasState::preguntar(Rol rol)
{
    Campos& c = m_campos[index(rol)];
    // Asking needs no host or port, so both error lines go, while the typed host and port stay in
    // the fields for a later switch back.
    c.tipo = Destino::Tipo::preguntar;
    c.errorHost.clear();
    c.errorPuerto.clear();
    return aplicar(rol);
}

bool ImpresorasState::sistema(Rol rol, const QString& impresora)
{
    Campos& c = m_campos[index(rol)];
    c.tipo = Destino::Tipo::sistema;
    c.impresora = impresora;
    c.errorHost.clear();
    c.errorPuerto.clear();
    return aplicar(rol);
}

bool ImpresorasState::red(Rol rol)
{
    Campos& c = m_campos[index(rol)];
    c.tipo = Destino::Tipo::red;
    // Validating what is already typed shows the errors at once; while either fails, aplicar
    // stores nothing and the stored destination keeps its previous type.
    c.errorHost = validarHost(c.host);
    c.errorPuerto = validarPuerto(c.puerto);
    return aplicar(rol);
}

bool ImpresorasState::host(Rol rol, const QString& text)
{
    Campos& c = m_campos[index(rol)];
    c.host = text;
    // Host text is kept under any type, but its error is only computed while the destination is a
    // network one.
    if (c.tipo == Destino::Tipo::red) c.errorHost = validarHost(text);
    return aplicar(rol);
}

bool ImpresorasState::puerto(Rol rol, const QString& text)
{
    Campos& c = m_campos[index(rol)];
    c.puerto = text;
    if (c.tipo == Destino::Tipo::red) c.errorPuerto = validarPuerto(text);
    return aplicar(rol);
}

bool ImpresorasState::papel(Rol rol, Papel papel)
{
    m_campos[index(rol)].papel = papel;
    return aplicar(rol);
}

bool ImpresorasState::listo(Rol rol) const
{
    const Campos& c = campos(rol);
    // Asking is always usable and a system printer needs a name; a network destination falls
    // through to need both host and port to validate.
    switch (c.tipo) {
    case Destino::Tipo::preguntar:
        return true;
    case Destino::Tipo::sistema:
        return !c.impresora.isEmpty();
    case Destino::Tipo::red:
        break;
    }
    return validarHost(c.host).isEmpty() && validarPuerto(c.puerto).isEmpty();
}

Destino ImpresorasState::destino(Rol rol) const
{
    const Campos& c = campos(rol);
    // Starting from the stored destination lets unusable fields keep the stored values; the
    // printer name is only replaced for a system destination, so it survives a switch to the
    // network.
    Destino d = m_cfg.destino(rol);
    d.tipo = c.tipo;
    if (c.tipo == Destino::Tipo::sistema) d.impresora = c.impresora;
    // What cannot be read keeps the last good value, so switching away and back loses nothing typed well.
    if (validarHost(c.host).isEmpty()) d.host = c.host.trimmed();
    if (validarPuerto(c.puerto).isEmpty()) d.puerto = c.puerto.trimmed().toInt();
    d.papel = c.papel;
    return d;
}

bool ImpresorasState::aplicar(Rol rol)
{
    // Nothing changes in m_cfg when the fields cannot be used; the false return reads the same as
    // no change.
    if (!listo(rol)) return false;
    ImpresorasCfg next = m_cfg;
    next.destino(rol) = destino(rol);
    return cambiar(std::move(next));
}

bool ImpresorasState::cambiar(ImpresorasCfg next)
{
    // An unchanged setting is not written, so the key stays absent until the owner really sets something.
    if (next == m_cfg) return false;
    m_cfg = std::move(next);
    return true;
}

bool ImpresorasState::ruta(const QString& categoria, Rol rol)
{
    ImpresorasCfg next = m_cfg;
    // Only Barra routes are recorded; choosing any other role erases the category's entry.
    if (rol == Rol::barra)
        next.categorias[categoria] = Rol::barra;
    else
        next.categorias.erase(categoria);
    return cambiar(std::move(next));
}

bool ImpresorasState::gaveta(bool on)
{
    ImpresorasCfg next = m_cfg;
    next.abrirGaveta = on;
    return cambiar(std::move(next));
}

bool ImpresorasState::copias(int n)
{
    // A count outside 1..COPIAS_MAX is refused and reported as no change.
    if (n < 1 || n > ImpresorasCfg::COPIAS_MAX) return false;
    ImpresorasCfg next = m_cfg;
    next.copias = n;
    return cambiar(std::move(next));
}

bool ImpresorasState::reciboAlCobrar(bool on)
{
    ImpresorasCfg next = m_cfg;
    next.reciboAlCobrar = on;
    return cambiar(std::move(next));
}

bool ImpresorasState::cocinaAlAgregar(bool on)
{
    ImpresorasCfg next = m_cfg;
    next.cocinaAlAgregar = on;
    return cambiar(std::move(next));
}

QStringList ImpresorasState::categorias(const Lista<Plato>& platos)
{
    // For example, if CATS() gives X, Y and the dishes have Y, Z, Z and an empty category, the
    // result is X, Y, Z.
    QStringList out = CATS();
    for (const auto& p : platos)
        if (!p->cat.isEmpty() && !out.contains(p->cat)) out << p->cat;
    return out;
}

} // namespace kelu
