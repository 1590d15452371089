/*
 * Holds the dark and the light colour sets, builds the application palette and style sheet from
 * them, and loads the bundled fonts. Theme::apply stores the chosen set in a file-level flag that
 * current() reads, so painted widgets follow the last apply; before any apply, current() gives the
 * dark set. styleSheet fills @name placeholders in one template with rgba() text from the chosen
 * set. loadFonts registers each .ttf in the :/fonts resource folder, adds colour-emoji
 * substitutions, and does its work only once.
 */
#include "theme.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QPalette>

// Resources of a static library are linked in only when something asks for them.
static void initGuiResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper sits outside
    // kelu. The arguments are the resource files' base names.
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(icons);
}

namespace kelu {

namespace {
// false means dark. Only apply writes it; current() reads it.
bool g_light = false;

// A new colour needs a field in Tokens, a value here and in makeLight, and a placeholder in
// styleSheet if the sheet uses it.
Tokens makeDark()
{
    Tokens t;
    t.bg = QColor(0x0A, 0x0E, 0x14);
    t.card = QColor(0x0F, 0x15, 0x20);
    t.surface2 = QColor(0x16, 0x1E, 0x2B);
    t.line = QColor(255, 255, 255, 18); // white at 7 %
    t.text = QColor(0xF4, 0xF7, 0xFB);
    t.text2 = QColor(0xAE, 0xB9, 0xC7);
    t.text3 = QColor(0x6B, 0x76, 0x88);
    t.text4 = QColor(0x46, 0x50, 0x60);
    t.accent = QColor(0xE1, 0x66, 0x3F);
    t.warm = QColor(0xF5, 0xA6, 0x23);
    t.green = QColor(0x2E, 0xD8, 0xA3);
    t.shadowNear = QColor(0, 0, 0, 77);
    t.shadowFar = QColor(0, 0, 0, 107);
    return t;
}

Tokens makeLight()
{
    Tokens t;
    t.bg = QColor(0xEE, 0xF1, 0xF6);
    t.card = QColor(0xFF, 0xFF, 0xFF);
    t.surface2 = QColor(0xF4, 0xF7, 0xFB);
    t.line = QColor(0xE3, 0xE9, 0xF1);
    t.text = QColor(0x0E, 0x16, 0x22);
    t.text2 = QColor(0x45, 0x51, 0x5F);
    t.text3 = QColor(0x6B, 0x77, 0x88);
    t.text4 = QColor(0x9A, 0xA6, 0xB5);
    t.accent = QColor(0xC6, 0x4E, 0x2C);
    t.warm = QColor(0xC7, 0x84, 0x1A);
    t.green = QColor(0x0F, 0xA9, 0x7C);
    t.shadowNear = QColor(16, 32, 64, 15);
    t.shadowFar = QColor(16, 32, 64, 26);
    return t;
}
} // namespace

const Tokens& Theme::tokens(bool light)
{
    // Function-local statics are built once, on the first call, and live until the program exits,
    // so the returned references never dangle.
    static const Tokens dark = makeDark();
    static const Tokens lightT = makeLight();
    return light ? lightT : dark;
}

const Tokens& Theme::current()
{
    return tokens(g_light);
}

QString Theme::css(const QColor& c)
{
    // Gives integer channels with alpha from 0 to 255; for example, QColor(255,255,255,18) becomes
    // "rgba(255,255,255,18)", the same form the template's literal rgba() values use.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QLinearGradient Theme::primaryGradient(const QRectF& rect)
{
    // The gradient runs from the top-left to the bottom-right corner; only for a square rect is
    // that exactly 135°.
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, colors::CORAL);
    g.setColorAt(1, colors::CORAL_LIGHT);
    return g;
}

void Theme::loadFonts()
{
    // A second call returns at once, so resources, faces and substitutions are added only once.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    initGuiResources();
    // The iterator is not recursive, so only .ttf files directly under :/fonts are registered.
    QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")});
    while (it.hasNext())
        QFontDatabase::addApplicationFont(it.next());
    // A character our faces lack goes to the system's fallback faces, which offer a monochrome
    // symbol glyph for many emoji (⚠, ☕) before any colour face, and Qt does not honour U+FE0F.
    // Naming the colour emoji faces as the next choice for both faces puts every emoji in colour,
    // in style sheets, widget fonts and painted text alike; text symbols (✓, ✕, ☰) are in no
    // colour face and keep their text glyph.
    // The full-width plus of "＋ Agregar" is in no face we ship nor in the emoji faces; Debian's
    // CJK fallback face has it. Named last, it is asked only for what every face before it lacks.
    const QStringList after = fonts::EMOJI + QStringList{QStringLiteral("Droid Sans Fallback")};
    // Both bundled families get the same list, colour emoji faces first and the fallback face
    // last.
    for (const QString& family : {fonts::BODY, fonts::HEADING})
        QFont::insertSubstitutions(family, after);
}

QString Theme::styleSheet(bool light)
{
    const Tokens& t = tokens(light);
    // Names starting with @ are placeholders filled in below. Colours written as hex or rgba()
    // here stay the same in both themes.
    QString s = QStringLiteral(R"(
* { font-family: "DM Sans"; }
QWidget { color: @text; font-size: 14px; }
QToolTip { background: @card; color: @text; border: 1px solid @line; padding: 6px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @line; border-radius: 4px; min-height: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QFrame[rule="true"] { background: @line; max-height: 1px; min-height: 1px; border: none; }
QFrame[panel="true"] { background: @surface2; border: 1px solid @line; border-radius: 12px; }
QLabel { background: transparent; }
QLabel[role="h"] { font-family: "Outfit"; font-weight: 800; font-size: 26px; color: @text; }
QLabel[role="h2"] { font-family: "Outfit"; font-weight: 700; font-size: 17px; color: @text; }
QLabel[role="sub"] { color: @text3; font-size: 14px; }
QLabel[role="label"] { color: @text3; font-size: 12px; font-weight: 600; }
QLabel[role="hint"] { color: @text4; font-size: 12px; }
QLabel[role="caption"] { color: @text3; font-size: 12px; }
QLabel[role="body"] { color: @text2; font-size: 14px; }
QLabel[role="strong"] { color: @text; font-size: 14px; font-weight: 700; }
QLabel[role="figure"] { font-family: "Outfit"; font-weight: 800; font-size: 28px; }
QLabel[role="brand"] { font-family: "Outfit"; font-weight: 900; font-size: 20px; color: @text; letter-spacing: 1px; }
QLabel[role="brandsub"] { color: @accent; font-size: 9px; font-weight: 700; letter-spacing: 1.5px; }
QLabel[role="error"] { color: #E1663F; font-size: 13px; font-weight: 600; }
QLabel[role="checkdisc"] { background: #2ED8A3; color: #0B1018; border-radius: 12px; font-weight: 800; }
QLabel[role="good"] { color: @green; font-size: 14px; font-weight: 600; }
QLabel[role="ok"] { color: #2ED8A3; font-size: 13px; font-weight: 600; }
QLabel[role="warning"] { color: @text; background: rgba(225,102,63,20); border: 1px solid #E1663F; border-radius: 12px; padding: 10px 12px; }
QFrame[aviso="linea"] { background: @warmSoft; border: 1px solid @warm; border-radius: 12px; }
QFrame[aviso="banner"] { background: @warmSoft; border: none; border-bottom: 1px solid @warm; }
QLabel[role="ratelabel"] { color: @text3; font-size: 12px; }
QLabel[role="rate"] { color: @text; font-family: "Outfit"; font-weight: 800; font-size: 15px; }
QLabel[tone="coral"] { color: #E1663F; }
QLabel[tone="green"] { color: #2ED8A3; }
QLabel[tone="amber"] { color: #F5A623; }
QLabel[tone="muted"] { color: @text3; }
QLabel[role="section"] { color: @text3; font-size: 12px; font-weight: 700; letter-spacing: 1.2px; }
QLabel[role="price"] { font-family: "Outfit"; font-weight: 800; font-size: 22px; color: #E1663F; }
QLabel[role="chip"] { background: @surface2; border: 1px solid @line; border-radius: 8px; padding: 3px 8px; color: @text2; font-size: 12px; }
QPushButton { font-size: 14px; }

QPushButton[kind="accent"] { background: transparent; color: @accent; border: 1px solid @accent; border-radius: 10px; padding: 7px 12px; font-weight: 700; }
QPushButton[kind="accent"]:hover { background: rgba(225,102,63,30); }
QPushButton[kind="tint"] { background: rgba(225,102,63,31); color: #E1663F; border: none; border-radius: 10px; padding: 7px 10px; font-weight: 700; }
QPushButton[kind="tint"]:hover { background: rgba(225,102,63,60); }
QPushButton[kind="danger"] { background: #E1663F; color: #0B1018; border: none; border-radius: 10px; padding: 7px 12px; font-weight: 700; }
QPushButton[kind="icon"] { background: @surface2; border: 1px solid @line; border-radius: 10px; padding: 7px 10px; color: @text2; }
QPushButton[kind="icon"]:hover { border-color: @accent; color: @text; }
QPushButton[kind="dashed"] { background: transparent; color: @text2; border: 1px dashed @text4; border-radius: 12px; padding: 10px; font-weight: 600; }
QPushButton[kind="dashed"]:hover { color: @accent; border-color: @accent; }
QPushButton[kind="emoji"] { background: transparent; border: 1px solid transparent; border-radius: 8px; font-size: 20px; padding: 0; }
QPushButton[kind="emoji"]:hover { background: @surface2; }
QPushButton[kind="emoji"][chosen="true"] { background: rgba(225,102,63,31); border: 1px solid #E1663F; }
QPushButton[kind="pickitem"] { text-align: left; background: transparent; border: none; border-radius: 8px; padding: 8px 10px; color: @text; }
QPushButton[kind="pickitem"]:hover { background: @surface2; }
QPushButton[kind="chipbutton"] { text-align: left; background: @surface2; border: 1px solid @line; border-radius: 12px; padding: 10px 12px; color: @text; font-weight: 600; }
QPushButton[kind="chipbutton"]:hover { border-color: @accent; }
QComboBox { background: @surface2; color: @text; border: 1px solid @line; border-radius: 12px; padding: 9px 12px; }
QComboBox QAbstractItemView { background: @card; color: @text; border: 1px solid @line; selection-background-color: @accent; }
QFrame[panel="dashed"] { border-top: 1px dashed @line; }
QComboBox::drop-down { border: none; width: 26px; }
QComboBox QLineEdit { background: transparent; border: none; padding: 0; font-size: 14px; }
QComboBox::down-arrow { width: 10px; height: 10px; }
QLabel[role="emoji"] { font-size: 24px; }
QPushButton[kind="primary"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #E1663F, stop:1 #F0987A); color: #0B1018; border: none; border-radius: 12px; padding: 12px 16px; font-weight: 700; }
QPushButton[kind="primary"]:hover { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #E8724C, stop:1 #F4A68B); }
QPushButton[kind="primary"]:disabled { background: @surface2; color: @text4; }
QPushButton[kind="saved"] { background: #2ED8A3; color: #0B1018; border: none; border-radius: 12px; padding: 12px 16px; font-weight: 700; }
QPushButton[kind="secondary"] { background: @surface2; color: @text; border: 1px solid @line; border-radius: 12px; padding: 10px 14px; font-weight: 600; }
QPushButton[kind="secondary"]:hover { border-color: @accent; }
QPushButton[kind="ghost"] { background: transparent; color: @text2; border: 1px solid @line; border-radius: 12px; padding: 8px 12px; }
QPushButton[kind="ghost"]:hover { color: @text; background: @surface2; }
QLineEdit { background: @surface2; color: @text; border: 1px solid @line; border-radius: 12px; padding: 10px 12px; font-size: 15px; selection-background-color: @accent; }
QLineEdit:focus { border: 1px solid @accent; }
QLineEdit[invalid="true"], QLineEdit[invalid="true"]:focus { border: 1px solid #E5484D; }
QWidget#sidebar, QWidget#topbar, QWidget#drawer { background: @bg; }
QWidget#sidebar { border-right: 1px solid @line; }
QWidget#topbar { border-bottom: 1px solid @line; }
QWidget#drawer { border-bottom: 1px solid @line; }
QPushButton[kind="choice"] { background: @surface2; color: @text2; border: 1px solid @line; border-radius: 12px; padding: 9px 12px; font-weight: 600; }
QPushButton[kind="choice"]:hover { color: @text; }
QPushButton[kind="choice"][chosen="true"] { color: @accent; border: 1px solid @accent; background: @accentSoft; }
QPushButton[tone="green"] { color: #2ED8A3; }
QPushButton[tone="muted"] { color: @text3; }
QPushButton[kind="secondary"]:disabled, QPushButton[kind="ghost"]:disabled, QPushButton[kind="choice"]:disabled { color: @text4; border-color: @line; background: transparent; }
)");
    // The soft variants keep the token's colour and change only its alpha, so accentSoft becomes
    // the accent at alpha 24.
    QColor accentSoft = t.accent;
    accentSoft.setAlpha(24);
    QColor warmSoft = t.warm;
    warmSoft.setAlpha(36);
    // Longer names first: "@accent" is the start of "@accentSoft".
    const std::pair<const char*, QColor> vars[] = {
        {"@accentSoft", accentSoft}, {"@warmSoft", warmSoft}, {"@warm", t.warm},
        {"@surface2", t.surface2}, {"@text2", t.text2}, {"@text3", t.text3}, {"@text4", t.text4},
        {"@accent", t.accent},     {"@card", t.card},   {"@line", t.line},   {"@text", t.text},
        {"@bg", t.bg},             {"@green", t.green},
    };
    // The table order keeps prefixes intact: "@text" is replaced after "@text2" to "@text4", and
    // "@warm" after "@warmSoft". Done the other way round, "@text2" would turn into the rgba()
    // text of @text followed by a stray "2".
    for (const auto& [name, colour] : vars)
        s.replace(QLatin1String(name), css(colour));
    return s;
}

void Theme::apply(QApplication& app, bool light)
{
    // Set first, so current() already answers for the new theme when restyled widgets repaint.
    g_light = light;
    const Tokens& t = tokens(light);
    // The palette starts from QPalette's defaults; roles not set here keep those defaults.
    QPalette p;
    p.setColor(QPalette::Window, t.bg);
    p.setColor(QPalette::WindowText, t.text);
    p.setColor(QPalette::Base, t.surface2);
    p.setColor(QPalette::AlternateBase, t.card);
    p.setColor(QPalette::Text, t.text);
    p.setColor(QPalette::Button, t.surface2);
    p.setColor(QPalette::ButtonText, t.text);
    p.setColor(QPalette::Highlight, t.accent);
    // Highlighted text uses the fixed INK colour in both themes.
    p.setColor(QPalette::HighlightedText, colors::INK);
    p.setColor(QPalette::PlaceholderText, t.text4);
    p.setColor(QPalette::ToolTipBase, t.card);
    p.setColor(QPalette::ToolTipText, t.text);
    app.setPalette(p);
    app.setStyleSheet(styleSheet(light));
}

} // namespace kelu
