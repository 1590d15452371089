#include "shots.h"

namespace kelu::shots {

void backups(const Context&)
{
}

} // namespace kelu::shots
