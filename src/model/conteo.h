#pragma once

#include <QString>

namespace kelu {

// A count with its noun, singular for exactly one: "1 plato", "3 platos", "0 platos".
inline QString conteo(long long n, const QString& uno, const QString& varios)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? uno : varios);
}

} // namespace kelu
