#include "ui/frame/screens.h"

namespace kelu {

QWidget* makeReportesScreen(App&)
{
    return nullptr;
}

QWidget* makeBalanceScreen(App&)
{
    return nullptr;
}

} // namespace kelu
