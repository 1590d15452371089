#pragma once

#include "model/records/settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelu {

// A printed document as data: the printer only paints it, so tests can read it line by line.
struct DocLine
{
    enum class Kind
    {
        Text,        // left-aligned text
        Centered,    // centred text
        Row,         // label left, value right (the value never wraps)
        DashedRule,
        SolidRule,
        Box,         // centred, bold, inside a border
        Labeled,     // a plain label followed by a bold value on the same line
    };
    Kind kind = Kind::Text;
    QString left;
    QString right;
    bool bold = false;
    bool big = false;
    bool huge = false; // the kitchen ticket's lines
};

struct Documento
{
    QString logo; // a data URL, or empty
    QString nombre;
    QStringList datos; // RIF, address, phone lines
    QString titulo;
    QList<DocLine> cuerpo;
    QString footer;

    // One text line per element, for tests: "Subtotal | $10.00", "-----", "[ — PENDIENTE DE PAGO — ]".
    QStringList text() const;
};

struct LineaRecibo
{
    QString name;
    double qty = 1;
    double price = 0;
    QString cat = {}; // the dish's category: on a kitchen ticket, where the line is prepared
};

struct ReciboVentaData
{
    QString origen;
    std::optional<double> ts;
    QList<LineaRecibo> items;
    double subtotal = 0, iva = 0, serv = 0, empaque = 0, propina = 0;
    int personas = 1;
    double total = 0;
    QString method;
    double ivaPct = 0, servPct = 0;
    bool pagado = true;
};

struct ComandaData
{
    QString origen;
    std::optional<double> ts;
    QList<LineaRecibo> items;
};

struct MontoMetodo
{
    QString name;
    double monto = 0;
};

// What one payment method took in on the closed day: the method's key, name, icon and colour from
// the catalogue, and the amount. The receipt prints the name and the amount.
struct CierreMetodo
{
    QString k;
    QString name;
    QString icon;
    QString color;
    double monto = 0;
    bool operator==(const CierreMetodo&) const = default;
};

struct CierreData
{
    QString fecha;
    int nComandas = 0;
    double tVentas = 0, tSub = 0, tIva = 0, tServ = 0, tCogs = 0, tDevol = 0, gFunc = 0, neta = 0;
    QList<CierreMetodo> porMetodo;
    // A saved closing's business name, RIF, address and phone, printed instead of today's; the
    // logo is always today's.
    std::optional<Perfil> cabecera;
};

struct BalanceData
{
    QString periodo;
    int count = 0;
    double total = 0, costo = 0, devol = 0, ganancia = 0;
    QList<MontoMetodo> porMetodo;
};

// A receipt row: label left, value right.
DocLine row(const QString& l, const QString& r, bool bold = false, bool big = false);

// "3/2/2025 · 14:05" in local time.
QString fechaHora(double ts);

Documento reciboVenta(const ReciboVentaData& d, const Perfil& perfil, double bcv);
Documento comandaCocina(const ComandaData& d);
Documento reciboCierre(const CierreData& d, const Perfil& perfil);
Documento reciboBalance(const BalanceData& d, const Perfil& perfil);

} // namespace kelu
