#include "respaldo_card.h"

namespace kelu {

QWidget* makeRespaldoCard(App&, QWidget*)
{
    return nullptr;
}

} // namespace kelu
