#include "ui/frame/screens.h"

namespace kelu {

QWidget* makeAdminScreen(App&)
{
    return nullptr;
}

} // namespace kelu
