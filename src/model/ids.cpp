/*
 * Makes ids from the clock's milliseconds. Two ids made within the same millisecond are therefore
 * equal.
 */
#include "ids.h"

#include "clock.h"

namespace kelu {

std::int64_t newTimeId()
{
    return Clock::nowMs();
}

QString devolucionId(std::int64_t ms, std::int64_t dishId)
{
    return QString::number(ms) + QLatin1Char('-') + QString::number(dishId);
}

QString compraIngredienteId(std::int64_t ms)
{
    return QStringLiteral("ing_") + QString::number(ms);
}

} // namespace kelu
