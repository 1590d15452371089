#pragma once

#include "model/records/compra.h"
#include "model/records/ingrediente.h"
#include "model/records/lista.h"

#include <QList>
#include <QString>
#include <optional>

namespace kelu {

inline const QString TIPO_FUNCIONAMIENTO = QStringLiteral("funcionamiento");
inline const QString TIPO_INGREDIENTE = QStringLiteral("ingrediente");

// How many of the newest purchases the screen lists.
inline constexpr int COMPRAS_RECIENTES = 12;

// The purchases screen without its widget: the two forms as typed, and the two saves that build
// the new lists. Every opening starts from these values.
class ComprasState
{
public:
    explicit ComprasState(const Lista<Ingrediente>& ings);

    QString tipo = TIPO_FUNCIONAMIENTO;
    QString desc;
    QString monto;
    QString method = QStringLiteral("efectivo");
    QString ingSel; // an ingredient id or NUEVO_INGREDIENTE
    QString cantidad;
    QString costoTotal;
    QString nName;
    QString nUnit = QStringLiteral("g");
    QString nEmoji = QStringLiteral("🥕");
    QString toast; // the last confirmation, empty for none

    bool esNuevo() const;
    // The unit the quantity is in: the new ingredient's, the chosen one's, else "g".
    QString unidad(const Lista<Ingrediente>& ings) const;
    QString cantidadCaption(const Lista<Ingrediente>& ings) const;

    bool puedeFunc() const;
    bool puedeIng() const;
    // Total cost ÷ quantity while both are above 0: the "Costo por …" line.
    std::optional<double> costoPorUnidad() const;

    std::optional<Lista<Compra>> guardarFunc(const Lista<Compra>& compras);
    struct Ingreso
    {
        Lista<Ingrediente> ings;
        Lista<Compra> compras;
    };
    std::optional<Ingreso> guardarIng(const Lista<Ingrediente>& ings, const Lista<Compra>& compras);

    // One line of "Compras recientes".
    struct Linea
    {
        QString icon;   // 🥘 or 🧴
        QString desc;
        QString method; // a key of PAY
        QString sub;    // "al inventario" or "gasto del local"
        QString monto;  // "$12.00", or "—" when nothing was paid
    };
    static QList<Linea> recientes(const Lista<Compra>& compras);
};

// A unit cost kept to 4 decimals, halves upward.
double round4(double v);
// The clock's ms, moved on past any id already in the list: two purchases in one millisecond
// still get ids of their own.
std::int64_t compraId(const Lista<Compra>& compras, std::int64_t now);
// "ing_" + the clock's ms, moved on the same way past the ids of the ingredient list.
QString ingredienteCompraId(const Lista<Ingrediente>& ings, std::int64_t now);

} // namespace kelu
