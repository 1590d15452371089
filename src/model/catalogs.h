#pragma once


#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace kelu {

struct PayMethod
{
    const char* key;
    QString name;
    const char* icon;
    const char* color; // "#RRGGBB"
};

// Payment methods, in the order of every picker and per-method list.
const std::array<PayMethod, 5>& PAY();
const PayMethod* payMethod(const QString& key);

// Dish categories; a dish whose category is not here is shown in no section.
const QStringList& CATS();
// Origins of an order that is not for a table.
const QStringList& ORIGENES();
// Ingredient units.
const QStringList& UNIDADES();

struct MesaState
{
    const char* key;
    QString label;
    const char* color; // "#RRGGBB"
};
const std::array<MesaState, 3>& MESA_STATE();
const MesaState& mesaState(const QString& key);

inline constexpr std::int64_t DIA_MS = 86400000;

} // namespace kelu
