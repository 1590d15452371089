#include "shots.h"

namespace kelu::shots {

void mesas(const Context&)
{
}

void mesasDocuments(App&)
{
}

} // namespace kelu::shots
