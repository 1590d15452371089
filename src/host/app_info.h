/*
 * Fixed identity and window-size constants: the identifier is set as the application name and
 * settings scope, and the sizes give the default and minimum window.
 */
#pragma once

#include <QLatin1StringView>

namespace kelu::app {
inline constexpr QLatin1StringView PRODUCT{"KELU"};
inline constexpr QLatin1StringView VERSION{"1.0.0"};
inline constexpr QLatin1StringView IDENTIFIER{"com.kelu.pos"};
inline constexpr QLatin1StringView DESCRIPTION{"KELU - Sistema POS para restaurantes"};
inline constexpr int WIDTH = 1280;
inline constexpr int HEIGHT = 800;
inline constexpr int MIN_WIDTH = 900;
inline constexpr int MIN_HEIGHT = 600;
} // namespace kelu::app
