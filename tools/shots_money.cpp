#include "shots.h"

namespace kelu::shots {

void money(const Context&)
{
}

void moneyDocuments(App&)
{
}

} // namespace kelu::shots
