#pragma once

#include <QLatin1StringView>
#include <array>

namespace kelu {

inline constexpr QLatin1StringView KELU_PREFIX{"kelu_"};

namespace keys {
inline constexpr QLatin1StringView theme{"kelu_theme"};
inline constexpr QLatin1StringView ings{"kelu_ings"};
inline constexpr QLatin1StringView platos{"kelu_platos"};
inline constexpr QLatin1StringView ventas{"kelu_ventas"};
inline constexpr QLatin1StringView compras{"kelu_compras"};
inline constexpr QLatin1StringView mesas{"kelu_mesas"};
inline constexpr QLatin1StringView devoluciones{"kelu_devoluciones"};
inline constexpr QLatin1StringView taxcfg{"kelu_taxcfg"};
inline constexpr QLatin1StringView perfil{"kelu_perfil"};
inline constexpr QLatin1StringView empaque{"kelu_empaque"};
inline constexpr QLatin1StringView bcv{"kelu_bcv"};
inline constexpr QLatin1StringView finanzas{"kelu_finanzas"};
inline constexpr QLatin1StringView gastosfijos{"kelu_gastosfijos"};
inline constexpr QLatin1StringView pin{"kelu_pin"};
inline constexpr QLatin1StringView impresoras{"kelu_impresoras"};
inline constexpr QLatin1StringView cierres{"kelu_cierres"}; // saved Z closings, newest day first
inline constexpr QLatin1StringView diaNegocio{"kelu_dia_negocio"};
// The terminal that keeps the automatic copies of a shared database; absent: every terminal does.
inline constexpr QLatin1StringView copias{"kelu_copias"};
} // namespace keys

// What the data reset deletes; every other key stays (the saved closings too: they are the
// history of days whose sales may be gone).
inline constexpr std::array<QLatin1StringView, 6> RESET_KEYS{keys::ings,   keys::platos, keys::ventas,
                                                             keys::compras, keys::mesas,  keys::devoluciones};

} // namespace kelu
