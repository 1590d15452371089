#include "settings.h"

#include "model/money.h"

namespace kelu {

NumOrBlank NumOrBlank::fromJson(const Json& j)
{
    if (j.is_number())
        return {j.get<double>()};
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.empty())
            return {};
        return {readNumber(QString::fromStdString(s))};
    }
    return {}; // null or another kind: not a number, read as 0
}

Json NumOrBlank::toJson() const
{
    return n ? jnum(*n) : Json("");
}

namespace {
// A stored setting that lacks the field reads it as 0 where it is used ("empty or not a number
// counts as 0"); the catalogue's defaults are for a setting that is not stored at all.
NumOrBlank numOrBlank(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it == j.end() ? NumOrBlank{} : NumOrBlank::fromJson(*it);
}

// A switch is on when its stored value is truthy, off when it is missing, null, false, 0 or "".
bool switchOn(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    if (it->is_string())
        return !it->get_ref<const std::string&>().empty();
    return true;
}
} // namespace

TaxCfg TaxCfg::fromJson(const Json& j)
{
    TaxCfg t;
    t.ivaPct = numOrBlank(j, "ivaPct");
    t.ivaOn = switchOn(j, "ivaOn");
    t.servPct = numOrBlank(j, "servPct");
    t.servOn = switchOn(j, "servOn");
    t.src = sourceText(j);
    return t;
}

Json TaxCfg::fields() const
{
    Json j = Json::object();
    j["ivaPct"] = ivaPct.toJson();
    j["ivaOn"] = ivaOn;
    j["servPct"] = servPct.toJson();
    j["servOn"] = servOn;
    return j;
}

Json TaxCfg::toJson() const
{
    return storedJson(*this);
}

EmpaqueCfg EmpaqueCfg::fromJson(const Json& j)
{
    EmpaqueCfg e;
    e.modo = strField(j, "modo", QStringLiteral("cobrar"));
    e.precio = numOrBlank(j, "precio");
    e.src = sourceText(j);
    return e;
}

Json EmpaqueCfg::fields() const
{
    Json j = Json::object();
    j["modo"] = toStd(modo);
    j["precio"] = precio.toJson();
    return j;
}

Json EmpaqueCfg::toJson() const
{
    return storedJson(*this);
}

Perfil Perfil::fromJson(const Json& j)
{
    Perfil p;
    p.nombre = strField(j, "nombre");
    p.rif = strField(j, "rif");
    p.dir = strField(j, "dir");
    p.tel = strField(j, "tel");
    p.logo = strField(j, "logo");
    p.src = sourceText(j);
    return p;
}

Json Perfil::fields() const
{
    Json j = Json::object();
    j["nombre"] = toStd(nombre);
    j["rif"] = toStd(rif);
    j["dir"] = toStd(dir);
    j["tel"] = toStd(tel);
    j["logo"] = toStd(logo);
    return j;
}

Json Perfil::toJson() const
{
    return storedJson(*this);
}

FinCfg FinCfg::fromJson(const Json& j)
{
    FinCfg f;
    if (const auto it = j.find("margenManual"); it != j.end() && it->is_string())
        f.margenManual = QString::fromStdString(it->get<std::string>());
    if (const auto it = j.find("semaforo"); it != j.end() && it->is_object()) {
        f.amarillo = numField(*it, "amarillo", 55);
        f.verde = numField(*it, "verde", 65);
    }
    f.src = sourceText(j);
    return f;
}

Json FinCfg::fields() const
{
    Json j = Json::object();
    j["margenManual"] = margenManual ? Json(toStd(*margenManual)) : Json(nullptr);
    Json s = Json::object();
    s["amarillo"] = jnum(amarillo);
    s["verde"] = jnum(verde);
    j["semaforo"] = std::move(s);
    return j;
}

Json FinCfg::toJson() const
{
    return storedJson(*this);
}

} // namespace kelu
