#include "shots.h"

namespace kelu::shots {

void admin(const Context&)
{
}

} // namespace kelu::shots
