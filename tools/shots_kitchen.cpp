#include "shots.h"

namespace kelu::shots {

void kitchen(const Context&)
{
}

void kitchenDocuments(App&)
{
}

} // namespace kelu::shots
