#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QString>
#include <QStringList>

class QApplication;
class QRectF;

namespace kelu {

// Every colour and radius the screens use, for both themes. Widgets ask here; nothing else
// writes a colour that a token names.
struct Tokens
{
    QColor bg, card, surface2, line, text, text2, text3, text4, accent, warm, green;
    QColor shadowNear, shadowFar;
};

namespace colors {
// Colours that mean the same in both themes.
inline const QColor CORAL{0xE1, 0x66, 0x3F};
inline const QColor CORAL_LIGHT{0xF0, 0x98, 0x7A}; // end of the primary gradient
inline const QColor GREEN{0x2E, 0xD8, 0xA3};
inline const QColor AMBER{0xF5, 0xA6, 0x23};
inline const QColor RED{0xE5, 0x48, 0x4D};
inline const QColor VIOLET{0x6C, 0x5C, 0xE7};
inline const QColor INK{0x0B, 0x10, 0x18}; // text on the primary gradient
} // namespace colors

namespace radius {
inline constexpr int CARD = 16;
inline constexpr int CONTROL = 12;
inline constexpr int CHIP = 8;
} // namespace radius

namespace fonts {
inline const QString HEADING = QStringLiteral("Outfit");
inline const QString BODY = QStringLiteral("DM Sans");
// Colour emoji faces: the one Debian installs, the one Windows has, the one macOS has.
inline const QStringList EMOJI = {QStringLiteral("Noto Color Emoji"), QStringLiteral("Segoe UI Emoji"),
                                  QStringLiteral("Apple Color Emoji")};
} // namespace fonts

class Theme
{
public:
    static const Tokens& tokens(bool light);
    static const Tokens& current();
    // Palette and style sheet of the whole program.
    static void apply(QApplication& app, bool light);
    static QString styleSheet(bool light);
    static void loadFonts();
    // The primary gradient at 135° across rect.
    static QLinearGradient primaryGradient(const QRectF& rect);
    static QString css(const QColor& c); // rgba() text for style sheets
};

} // namespace kelu
