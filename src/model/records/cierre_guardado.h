#pragma once

#include "model/json_view.h"
#include "model/records/settings.h"

#include <QList>
#include <QString>

namespace kelu {

// What one payment method took in on a closed day, with the catalogue's name, icon and colour of
// that moment.
struct MetodoCierre
{
    QString k;
    QString name;
    QString icon;
    QString color;
    double monto = 0;
    std::string src; // the stored text it was read from; "" for a record made here

    static MetodoCierre fromJson(const Json& j);
    static MetodoCierre fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

// A Z closing as it was made: the day closed, when it was closed, every figure, the amounts per
// method and the exchange rate of that moment. Reopened and reprinted from these, never from the
// lists of today.
struct CierreGuardado
{
    QString dia;   // the day closed, "2024-01-15"
    double ts = 0; // the moment of closing, epoch milliseconds
    QString hora;  // "21:05"
    QString fecha; // "lunes, 15 de enero de 2024", as printed
    std::int64_t nComandas = 0;
    double tVentas = 0, tSub = 0, tIva = 0, tServ = 0, tCogs = 0, tDevol = 0, gFunc = 0, invIng = 0, neta = 0;
    QList<MetodoCierre> porMetodo;
    double bcv = 0;
    // The business data printed at the head of the receipt when it was closed: name, RIF, address
    // and phone. Not the logo, too big to keep with every closing: a reprint takes today's. None in
    // closings saved before it was kept: those print the business data of today.
    std::optional<Perfil> perfil;
    std::string src; // the stored text it was read from; "" for a record made here

    static CierreGuardado fromJson(const Json& j);
    static CierreGuardado fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
    bool operator==(const CierreGuardado& o) const { return fields() == o.fields(); }
};

} // namespace kelu
