#pragma once

#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/plato.h"

#include <QList>
#include <QString>
#include <optional>

namespace kelu {

inline const QString PRECIO_MANUAL = QStringLiteral("__manual__");

// The price calculator without its widget: the typed monthly costs, the dish or the manual cost,
// the mark-up, and the figures recomputed from them. Nothing of it is stored.
class PreciosState
{
public:
    explicit PreciosState(const Lista<Plato>& platos);

    // The six monthly fields, as typed, in the order they are shown.
    QString alquiler = QStringLiteral("200");
    QString sueldos = QStringLiteral("300");
    QString servicios = QStringLiteral("50");
    QString gas = QStringLiteral("30");
    QString otros = QStringLiteral("20");
    QString platosMes = QStringLiteral("600");
    int margen = 70;
    QString sel; // a dish id as text, or PRECIO_MANUAL
    QString manualFood;
    bool aplicado = false;

    bool manual() const { return sel == PRECIO_MANUAL; }
    void elegir(const QString& idOrManual);

    struct Figuras
    {
        double overhead = 0;
        double opPorPlato = 0;
        double foodCost = 0;
        double costoTotal = 0;
        double gananciaUSD = 0;
        double precio = 0;
        int foodPct = 0;
    };
    Figuras figuras(const Lista<Plato>& platos, const Lista<Ingrediente>& ings) const;

    // The chosen dish; none in manual mode or when it is gone.
    Ptr<Plato> plato(const Lista<Plato>& platos) const;

    // "COSTO POR INGREDIENTE": one line per recipe entry whose ingredient exists.
    struct LineaCosto
    {
        QString ingrediente; // emoji and name
        QString cantidad;    // "×150g", "×1"
        double costo = 0;
    };
    QList<LineaCosto> lineas(const Lista<Plato>& platos, const Lista<Ingrediente>& ings) const;

    // A dish is chosen and its suggested price is at least a cent.
    bool puedeAplicar(const Lista<Plato>& platos, const Lista<Ingrediente>& ings) const;
    // The dish list with the chosen dish's price set to the suggested one as shown, to the cent; none
    // without a chosen dish or below a cent. Sets aplicado.
    std::optional<Lista<Plato>> aplicar(const Lista<Plato>& platos, const Lista<Ingrediente>& ings);

    static const QList<int>& presets(); // 50, 70, 100, 150
};

} // namespace kelu
