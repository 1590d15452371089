/*
 * Converts a saved Z closing and its per-method amounts between the record structs and JSON. Each
 * fromJson overload, one for Json and one for JsonNode, forwards to a single template reader, so
 * both sources read the same keys with the same helpers. fields() writes those keys back, and
 * toJson hands the whole record to storedJson. The optional business header lives under "perfil"
 * and is read only when that key holds an object.
 */
#include "cierre_guardado.h"

#include "model/json_view.h"

namespace kelu {

namespace {
// Keeps the text it was read from in src, which toJson passes on to storedJson along with the
// parsed fields.
template <class J> MetodoCierre readMetodo(const J& j)
{
    MetodoCierre m;
    m.k = strField(j, "k");
    m.name = strField(j, "name");
    m.icon = strField(j, "icon");
    m.color = strField(j, "color");
    m.monto = numField(j, "monto");
    m.src = sourceText(j);
    return m;
}

// The header's texts, from the object under "perfil"; none when it is not there.
template <class J> Perfil readCabecera(const J& o)
{
    // Reads only the four printed texts: the logo stays empty and no src is set, unlike
    // Perfil::fromJson.
    Perfil p;
    p.nombre = strField(o, "nombre");
    p.rif = strField(o, "rif");
    p.dir = strField(o, "dir");
    p.tel = strField(o, "tel");
    return p;
}

std::optional<Perfil> readPerfil(const Json& j)
{
    const auto it = j.find("perfil");
    // A "perfil" that is present but not an object, such as null or text, counts as absent, so the
    // closing reprints today's business data.
    if (it == j.end() || !it->is_object())
        return std::nullopt;
    return readCabecera(*it);
}

std::optional<Perfil> readPerfil(const JsonNode& j)
{
    const JsonNode o = j.field("perfil");
    if (!o.is_object())
        return std::nullopt;
    return readCabecera(o);
}

template <class J> CierreGuardado readCierre(const J& j)
{
    CierreGuardado c;
    c.dia = strField(j, "dia");
    c.ts = numField(j, "ts");
    c.hora = strField(j, "hora");
    c.fecha = strField(j, "fecha");
    c.nComandas = intField(j, "nComandas");
    c.tVentas = numField(j, "tVentas");
    c.tSub = numField(j, "tSub");
    c.tIva = numField(j, "tIva");
    c.tServ = numField(j, "tServ");
    c.tCogs = numField(j, "tCogs");
    c.tDevol = numField(j, "tDevol");
    c.gFunc = numField(j, "gFunc");
    c.invIng = numField(j, "invIng");
    c.neta = numField(j, "neta");
    readRecords<MetodoCierre>(j, "porMetodo", c.porMetodo);
    c.bcv = numField(j, "bcv");
    c.perfil = readPerfil(j);
    c.src = sourceText(j);
    return c;
}
} // namespace

MetodoCierre MetodoCierre::fromJson(const Json& j)
{
    return readMetodo(j);
}

MetodoCierre MetodoCierre::fromJson(const JsonNode& j)
{
    return readMetodo(j);
}

Json MetodoCierre::fields() const
{
    Json j = Json::object();
    j["k"] = toStd(k);
    j["name"] = toStd(name);
    j["icon"] = toStd(icon);
    j["color"] = toStd(color);
    j["monto"] = jnum(monto);
    return j;
}

Json MetodoCierre::toJson() const
{
    return storedJson(*this);
}

CierreGuardado CierreGuardado::fromJson(const Json& j)
{
    return readCierre(j);
}

CierreGuardado CierreGuardado::fromJson(const JsonNode& j)
{
    return readCierre(j);
}

Json CierreGuardado::fields() const
{
    Json j = Json::object();
    j["dia"] = toStd(dia);
    j["ts"] = jnum(ts);
    j["hora"] = toStd(hora);
    j["fecha"] = toStd(fecha);
    j["nComandas"] = nComandas;
    j["tVentas"] = jnum(tVentas);
    j["tSub"] = jnum(tSub);
    j["tIva"] = jnum(tIva);
    j["tServ"] = jnum(tServ);
    j["tCogs"] = jnum(tCogs);
    j["tDevol"] = jnum(tDevol);
    j["gFunc"] = jnum(gFunc);
    j["invIng"] = jnum(invIng);
    j["neta"] = jnum(neta);
    j["porMetodo"] = writeRecords(porMetodo);
    j["bcv"] = jnum(bcv);
    // The key is written only when a header was kept, so a closing read without one is written
    // back without one and still compares equal, because operator== compares fields().
    if (perfil) {
        Json p = Json::object();
        p["nombre"] = toStd(perfil->nombre);
        p["rif"] = toStd(perfil->rif);
        p["dir"] = toStd(perfil->dir);
        p["tel"] = toStd(perfil->tel);
        j["perfil"] = std::move(p);
    }
    return j;
}

Json CierreGuardado::toJson() const
{
    return storedJson(*this);
}

} // namespace kelu
