#pragma once

#include "print/documento.h"
#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/mesa.h"
#include "model/records/plato.h"
#include "model/records/settings.h"
#include "model/records/venta.h"
#include "ui/frame/guardado.h"

#include <QList>
#include <QString>
#include <optional>

namespace kelu {

struct Deduccion
{
    QString emoji, name, unit;
    double qty = 0;
};

struct ComandaDone
{
    double total = 0;
    QString method;
    double ganancia = 0;
    QList<Deduccion> deducciones;
    QString origen;
    ReciboVentaData recibo;
    ComandaData cocina; // the charged lines as the kitchen gets them
};

struct AvisoMesa
{
    QString mesa;
    double cuenta = 0; // the account after this order
};

// The order screen without its widgets: the cart, the origin, packaging and payment, and the two
// ways an order leaves the screen (added to a table, or charged at once).
class ComandaState
{
  public:
    explicit ComandaState(std::optional<QString> origen = std::nullopt) : origen(std::move(origen)) {}

    std::optional<QString> origen;
    QString cat = QStringLiteral("Todos");
    QList<LineaCuenta> cart;
    std::optional<QString> method;
    int emp = 0;
    std::optional<ComandaDone> done;
    // A charge made but not yet on disk: the order stays as it was charged, nothing of it can be
    // changed or charged again, and its done view waits for confirmar().
    std::optional<ComandaDone> pendiente;
    std::optional<Guardado> guardado;

    bool enEspera() const { return pendiente.has_value(); }
    // The store's answer for the pending charge: on disk, the done view; refused, the order stays
    // for reintentar().
    void confirmar(bool ok);
    // Whether the refused charge is to be stored again (it then waits again).
    bool reintentar();

    void agregar(const Plato& p);
    void mas(int line);
    void menos(int line);
    void masEmpaque()
    {
        if (!enEspera()) ++emp;
    }
    void menosEmpaque()
    {
        if (!enEspera()) emp = std::max(0, emp - 1);
    }

    const Mesa* mesa(const Lista<Mesa>& mesas) const;
    double total() const;
    double costo(const Lista<Plato>& platos, const Lista<Ingrediente>& ings) const;

    struct Empaque
    {
        double unit = 0;
        bool cobrar = true;
        int count = 0;
        double cobrado = 0;
        double costo = 0;
    };
    Empaque empaque(const EmpaqueCfg& cfg, bool mesaOrder) const;
    // The sale's packaging line, named by how packages counted: charged, an internal cost, or
    // neither for a mode that is neither.
    static QString empaqueNombre(const EmpaqueCfg& cfg);
    // Under the packaging box's title when the mode charges and costs nothing.
    static QString empaqueSinEfecto();
    double totalCobrar(const EmpaqueCfg& cfg, bool mesaOrder) const;

    // Needs summed per ingredient, stock clamped at 0; deductions largest first, ties in order met.
    static std::pair<Lista<Ingrediente>, QList<Deduccion>>
    deducir(const QList<LineaCuenta>& cart, const Lista<Plato>& platos, const Lista<Ingrediente>& ings);

    struct MesaResult
    {
        Lista<Ingrediente> ings;
        Lista<Mesa> mesas;
        AvisoMesa aviso;
        ComandaData cocina; // the lines just added, as the kitchen gets them
    };
    std::optional<MesaResult> agregarAMesa(const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                                           const Lista<Mesa>& mesas);

    struct CobroResult
    {
        Lista<Ingrediente> ings;
        Lista<Venta> ventas;
    };
    std::optional<CobroResult> cobrar(const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                                      const Lista<Venta>& ventas, const Lista<Mesa>& mesas,
                                      const EmpaqueCfg& cfg, double bcv);
    // The same charge giving only the new sale, for AppData::commitNuevaVenta to put first: the
    // sales list is never copied.
    struct NuevaVenta
    {
        Lista<Ingrediente> ings;
        Ptr<Venta> venta;
    };
    std::optional<NuevaVenta> cobrar(const Lista<Plato>& platos, const Lista<Ingrediente>& ings,
                                     const Lista<Mesa>& mesas, const EmpaqueCfg& cfg, double bcv);
    void nuevaComanda();

    // Whether a direct charge's total and cost are finite numbers. One that is not (a price stored
    // at 1e308, sold twice) would be stored as null: such a charge is refused, nothing is stored.
    bool cobrable(const Lista<Plato>& platos, const Lista<Ingrediente>& ings, const EmpaqueCfg& cfg) const;
    // Whether the chosen table's account stays a finite amount with the cart added to it.
    bool cabeEnCuenta(const Lista<Mesa>& mesas) const;

    // The cart as the kitchen ticket prints it, each line with its dish's category.
    ComandaData comandaCocina(const Lista<Plato>& platos) const;
    // The dishes the grid shows: "Todos" gives every section in category order.
    QList<QPair<QString, Lista<Plato>>> grid(const Lista<Plato>& platos) const;

  private:
    // The table with the cart merged into its account.
    Mesa conCarrito(const Mesa& m) const;
};

double cuentaTotal(const Mesa& m);

} // namespace kelu
