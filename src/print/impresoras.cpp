/*
 * Reads and writes the printers' settings as JSON. fromJson turns each role's object into a
 * Destino through destinoFromJson, keeps only the categories marked "barra" and clamps the copies;
 * fields writes every field back through destinoFields. Both walk the roles by index through
 * destino(Rol), so kRoles and kTipos must keep the order of the Rol and Destino::Tipo enums. rolDe
 * and rolNombre answer lookups for the rest of the program.
 */
#include "impresoras.h"

#include <algorithm>

namespace kelu {

namespace {

// Indexed by the value of Destino::Tipo in both directions, so reordering this array or the enum
// would read and write the wrong type.
constexpr const char* kTipos[] = {"preguntar", "sistema", "red"};
constexpr const char* kRoles[] = {"recibos", "cocina", "barra", "reportes"};

// A JSON value that is not an object gives the defaults: preguntar, port 9100 and 80 mm paper. An
// unknown or missing "tipo" also leaves preguntar.
Destino destinoFromJson(const Json& j)
{
    Destino d;
    if (!j.is_object()) return d;
    const QString tipo = strField(j, "tipo");
    for (int i = 0; i < 3; ++i)
        if (tipo == QLatin1String(kTipos[i])) d.tipo = static_cast<Destino::Tipo>(i);
    d.impresora = strField(j, "impresora");
    d.host = strField(j, "host");
    const auto puerto = intField(j, "puerto", 9100);
    // An out-of-range port, such as 0 or 70000, falls back to 9100 rather than being clamped.
    d.puerto = puerto >= 1 && puerto <= 65535 ? static_cast<int>(puerto) : 9100;
    // Only 58 selects the narrow paper; any other number, such as 76, means 80 mm.
    d.papel = intField(j, "papel", 80) == 58 ? Papel::mm58 : Papel::mm80;
    // A destination that cannot be reached as stored asks instead of failing at every ticket.
    if ((d.tipo == Destino::Tipo::sistema && d.impresora.isEmpty()) ||
        (d.tipo == Destino::Tipo::red && d.host.trimmed().isEmpty()))
        d.tipo = Destino::Tipo::preguntar;
    return d;
}

Json destinoFields(const Destino& d)
{
    Json j = Json::object();
    j["tipo"] = kTipos[static_cast<int>(d.tipo)];
    j["impresora"] = toStd(d.impresora);
    j["host"] = toStd(d.host);
    j["puerto"] = d.puerto;
    j["papel"] = d.papel == Papel::mm58 ? 58 : 80;
    return j;
}

} // namespace

const Destino& ImpresorasCfg::destino(Rol rol) const
{
    switch (rol) {
    case Rol::recibos:
        return recibos;
    case Rol::cocina:
        return cocina;
    case Rol::barra:
        return barra;
    case Rol::reportes:
        break;
    }
    return reportes;
}

Destino& ImpresorasCfg::destino(Rol rol)
{
    // Reuses the switch of the const overload; the const_cast holds because *this is not const
    // here.
    return const_cast<Destino&>(std::as_const(*this).destino(rol));
}

Rol ImpresorasCfg::rolDe(const QString& categoria) const
{
    const auto it = categorias.find(categoria);
    // Only an explicit barra entry sends a category to the bar; a category absent from the map
    // goes to the kitchen.
    return it != categorias.end() && it->second == Rol::barra ? Rol::barra : Rol::cocina;
}

ImpresorasCfg ImpresorasCfg::fromJson(const Json& j)
{
    ImpresorasCfg c;
    // A role missing from the object keeps its default destination.
    for (int i = 0; i < 4; ++i)
        if (const auto it = j.find(kRoles[i]); it != j.end())
            c.destino(static_cast<Rol>(i)) = destinoFromJson(*it);
    if (const auto it = j.find("categorias"); it != j.end() && it->is_object())
        for (const auto& [cat, rol] : it->items())
            if (rol.is_string() && rol.get_ref<const std::string&>() == "barra")
                c.categorias[fromStd(cat)] = Rol::barra;
    c.abrirGaveta = boolField(j, "abrirGaveta", false);
    // A stored 0 reads as 1, and 7 reads as COPIAS_MAX (3).
    c.copias = static_cast<int>(std::clamp<std::int64_t>(intField(j, "copias", 1), 1, COPIAS_MAX));
    c.reciboAlCobrar = boolField(j, "reciboAlCobrar", false);
    c.cocinaAlAgregar = boolField(j, "cocinaAlAgregar", false);
    c.src = sourceText(j);
    return c;
}

Json ImpresorasCfg::fields() const
{
    Json j = Json::object();
    for (int i = 0; i < 4; ++i)
        j[kRoles[i]] = destinoFields(destino(static_cast<Rol>(i)));
    Json cats = Json::object();
    // Kitchen entries are not written, because a missing category already reads back as kitchen.
    for (const auto& [cat, rol] : categorias)
        if (rol == Rol::barra) cats[toStd(cat)] = "barra";
    j["categorias"] = std::move(cats);
    j["abrirGaveta"] = abrirGaveta;
    j["copias"] = copias;
    j["reciboAlCobrar"] = reciboAlCobrar;
    j["cocinaAlAgregar"] = cocinaAlAgregar;
    return j;
}

Json ImpresorasCfg::toJson() const
{
    return storedJson(*this);
}

QString rolNombre(Rol rol)
{
    switch (rol) {
    case Rol::recibos:
        return QStringLiteral("Recibos y cuentas");
    case Rol::cocina:
        return QStringLiteral("Cocina");
    case Rol::barra:
        return QStringLiteral("Barra");
    case Rol::reportes:
        break;
    }
    return QStringLiteral("Reportes");
}

} // namespace kelu
