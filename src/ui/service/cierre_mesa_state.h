#pragma once

#include "print/documento.h"
#include "model/records/devolucion.h"
#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/mesa.h"
#include "model/records/plato.h"
#include "model/records/settings.h"
#include "model/records/venta.h"

#include <QString>
#include <optional>

namespace kelu {

// The figures of one bill, unrounded.
struct CierreMontos
{
    double subtotal = 0;
    double ivaM = 0;
    double servM = 0;
    double empUnit = 0;
    bool empCobrar = true;
    double empCobrado = 0;
    double empCosto = 0;
    double propN = 0;
    double total = 0;
    double porPersona = 0;
};

// The check-out of one table without its widgets: the switches, packaging, tip, split and
// payment method of this bill, and the two operations that change data, a return and the charge.
// The table is always looked up afresh in the list handed in, so a return shows at once.
class CierreMesaState
{
  public:
    CierreMesaState(std::int64_t mesaId, const TaxCfg& tax);

    std::int64_t mesaId;
    bool iva;
    bool serv;
    std::optional<QString> method;
    bool editMode = false;
    int emp = 0;
    QString propina; // as typed, first "," read as "."; a preset puts its amount here
    int personas = 1;
    std::optional<ReciboVentaData> reciboData; // the charged bill; set once charged

    bool hecho() const { return reciboData.has_value(); }
    const Mesa* mesa(const Lista<Mesa>& mesas) const;

    void masEmpaque() { ++emp; }
    void menosEmpaque() { emp = std::max(0, emp - 1); }
    void masPersona() { ++personas; }
    void menosPersona() { personas = std::max(1, personas - 1); }

    void setPropinaTexto(const QString& text);
    // 0 is "Sin propina"; 10, 15 and 20 a share of the subtotal alone, to the cent.
    void propinaPreset(int pct, const Mesa& m);
    bool presetActivo(int pct, const Mesa& m) const;
    // The tip as a number: unreadable, out of range or negative text counts as 0.
    double propN() const;

    CierreMontos montos(const Mesa& m, const TaxCfg& tax, const EmpaqueCfg& cfg) const;
    // Recipe cost at the moment of the charge (a dish no longer on the menu costs 0), plus
    // packaging that the business pays for.
    double costo(const Mesa& m, const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                 const EmpaqueCfg& cfg) const;
    // Whether total and cost are finite: one that is not would be stored as null, so it is never
    // offered.
    bool cobrable(const Mesa& m, const Lista<Plato>& platos, const Lista<Ingrediente>& ings, const TaxCfg& tax,
                  const EmpaqueCfg& cfg) const;

    // The unpaid bill as printed by "Cuenta".
    ReciboVentaData cuenta(const Mesa& m, const TaxCfg& tax, const EmpaqueCfg& cfg) const;

    struct DevolucionResult
    {
        Ptr<Devolucion> devolucion; // to be put first in the returns
        Lista<Mesa> mesas;
    };
    // One portion of the dish taken back from this table's account; none when the account holds no
    // line of it any more (a second quick press on a line already gone).
    std::optional<DevolucionResult> devolver(std::int64_t dishId, const Lista<Mesa>& mesas,
                                             const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                                             const Lista<Devolucion>& devoluciones) const;

    struct CobroResult
    {
        Ptr<Venta> venta; // to be put first in the sales
        Lista<Mesa> mesas;
    };
    // The whole account charged with the chosen method: one sale and the table freed. Once only:
    // after it the bill is done and further calls give none.
    std::optional<CobroResult> cobrar(const Lista<Mesa>& mesas, const Lista<Plato>& platos,
                                      const Lista<Ingrediente>& ings, const TaxCfg& tax, const EmpaqueCfg& cfg,
                                      double bcv);

  private:
    ReciboVentaData recibo(const Mesa& m, const TaxCfg& tax, const EmpaqueCfg& cfg) const;
};

// A return's id, "<ms>-<dish id>", made unique among the stored ones by taking the next free ms.
QString devolucionIdUnico(std::int64_t ms, std::int64_t dishId, const Lista<Devolucion>& devoluciones);

} // namespace kelu
