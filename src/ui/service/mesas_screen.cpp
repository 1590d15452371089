#include "ui/frame/screens.h"

namespace kelu {

QWidget* makeMesasScreen(App&)
{
    return nullptr;
}

} // namespace kelu
