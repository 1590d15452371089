#include "ui/frame/screens.h"

namespace kelu {

QWidget* makeComprasScreen(App&)
{
    return nullptr;
}

QWidget* makePreciosScreen(App&)
{
    return nullptr;
}

} // namespace kelu
