#pragma once

#include "escpos.h"
#include "model/json.h"

#include <QString>
#include <map>

namespace kelu {

// Who a document is for; each has a destination of its own. Barra is the second kitchen.
enum class Rol { recibos, cocina, barra, reportes };

// Where a role's documents go.
struct Destino
{
    enum class Tipo {
        preguntar, // the preview and the system's print dialog, every time
        sistema,   // a printer of the system, with no dialog
        red,       // a thermal printer on the network speaking ESC/POS
    };
    Tipo tipo = Tipo::preguntar;
    QString impresora;         // sistema: the printer's name as the system lists it
    QString host;              // red
    int puerto = 9100;         // red
    Papel papel = Papel::mm80; // red

    bool operator==(const Destino&) const = default;
};

// The printers' settings, stored under their own key only once the owner changes them; absent,
// every role asks each time and nothing prints on its own.
struct ImpresorasCfg
{
    static constexpr int COPIAS_MAX = 3;

    Destino recibos, cocina, barra, reportes;
    std::map<QString, Rol> categorias; // a menu category whose lines go to the bar; others: kitchen
    bool abrirGaveta = false;          // the drawer's pulse on a cash charge, through the receipt printer
    int copias = 1;                    // receipts per charge, 1 to COPIAS_MAX
    bool reciboAlCobrar = false;       // print the receipt as soon as a sale is charged
    bool cocinaAlAgregar = false;      // send kitchen and bar tickets as lines are added
    std::string src;                   // the stored text it was read from; "" for a record made here

    const Destino& destino(Rol rol) const;
    Destino& destino(Rol rol);
    // Cocina or Barra for a line of this category.
    Rol rolDe(const QString& categoria) const;

    static ImpresorasCfg fromJson(const Json& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
    bool operator==(const ImpresorasCfg& o) const { return fields() == o.fields(); }
};

// The role's name as the owner reads it: "Recibos y cuentas", "Cocina", "Barra", "Reportes".
QString rolNombre(Rol rol);

} // namespace kelu
