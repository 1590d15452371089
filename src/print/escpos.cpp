/*
 * Renders a Documento as ESC/POS bytes for thermal printers. printable first reduces text to
 * characters code page PC858 has, swapping others for look-alikes or dropping them, and encode
 * maps the result to single bytes. Writer holds the byte buffer and the paper's column count, and
 * lays out each DocLine kind with word wrapping. Style commands are set and cleared around each
 * element. rasterEscPos separately turns a grey image into a dithered raster command for the logo.
 */
#include "escpos.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace kelu {

namespace {

// PC858's upper half (PC850 with "€" at 0xD5), from 0x80 to 0xFF.
constexpr char16_t kPc858[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x20AC, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

const QHash<char32_t, char>& pc858Bytes()
{
    // Built once on first use and shared; each table entry maps to its byte, 0x80 plus its index.
    static const QHash<char32_t, char> bytes = [] {
        QHash<char32_t, char> h;
        for (int i = 0; i < 128; ++i)
            h.insert(kPc858[i], static_cast<char>(0x80 + i));
        return h;
    }();
    return bytes;
}

// Signs the page lacks that have a plain equivalent on paper.
QString lookAlike(char32_t c)
{
    switch (c) {
    case 0x00A0:
    case 0x2002:
    case 0x2003:
    case 0x2007:
    case 0x2009:
    case 0x202F:
        return QStringLiteral(" ");
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
        return QStringLiteral("'");
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
        return QStringLiteral("\"");
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
        return QStringLiteral("-");
    case 0x2026:
        return QStringLiteral("...");
    case 0x2022:
    case 0x2023:
    case 0x25CF:
    case 0x2219:
        return QStringLiteral("·");
    case 0x2192:
        return QStringLiteral("->");
    case 0x2190:
        return QStringLiteral("<-");
    case 0x2264:
        return QStringLiteral("<=");
    case 0x2265:
        return QStringLiteral(">=");
    case 0x2122:
        return QStringLiteral("TM");
    case 0x2116:
        return QStringLiteral("No");
    case 0x0152:
        return QStringLiteral("OE");
    case 0x0153:
        return QStringLiteral("oe");
    case 0x0141:
        return QStringLiteral("L");
    case 0x0142:
        return QStringLiteral("l");
    case 0x0131:
        return QStringLiteral("i");
    default:
        break;
    }
    // A letter with a mark the page lacks ("ő", "ş") prints as its plain letter.
    const QString base = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    if (!base.isEmpty() && base.at(0).unicode() >= 0x20 && base.at(0).unicode() < 0x7F &&
        base.at(0).isLetter())
        return base.left(1);
    return {}; // emoji and other pictures: nothing sensible on a receipt
}

// The text as the printer will show it, one QChar per printed column.
QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // Tabs and line breaks become spaces because each element makes its own lines; other
        // control characters, DEL and the soft hyphen are dropped.
        if (c == u'\t' || c == u'\n' || c == u'\r')
            out += QLatin1Char(' ');
        else if (c < 0x20 || c == 0x7F || c == 0xAD)
            continue;
        else if (c < 0x7F || (c != 0xA0 && pc858Bytes().contains(c)))
            out += QChar(static_cast<char16_t>(c));
        else
            out += lookAlike(c);
    }
    return out;
}

QByteArray encode(const QString& printableText)
{
    QByteArray out;
    out.reserve(printableText.size());
    for (const QChar ch : printableText)
        out += ch.unicode() < 0x80 ? static_cast<char>(ch.unicode()) : pc858Bytes().value(ch.unicode(), ' ');
    return out;
}

// Lines of at most `width` columns, broken between words; a word longer than a line is cut.
QStringList wrapWords(const QString& text, int width)
{
    QStringList lines;
    QString line;
    // Splitting on spaces with empty parts skipped collapses runs of spaces.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString w : words) {
        // At width 10 a 23-letter word gives two lines of 10, and its last 3 letters carry on as
        // the current line.
        while (w.size() > width) {
            if (!line.isEmpty()) lines << std::exchange(line, {});
            lines << w.left(width);
            w = w.mid(width);
        }
        if (line.isEmpty())
            line = w;
        else if (line.size() + 1 + w.size() <= width)
            line += QLatin1Char(' ') + w;
        else
            lines << std::exchange(line, w);
    }
    // An empty text still yields one empty line, so the element takes up a line.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char kDoubleHeight = 0x01;
constexpr char kDoubleSize = 0x11;
constexpr int kLabelRoom = 8; // below this, a Row's label goes whole above its value

// A big line's size: double width and height where it fits on one line of half the columns,
// else double height only, so it never wraps more than in normal width.
char grande(qsizetype columns, int room)
{
    // On 48 columns, 24 characters or fewer print double width and height; 30 print double height
    // only.
    return columns <= room / 2 ? kDoubleSize : kDoubleHeight;
}

class Writer
{
  public:
    explicit Writer(int cols) : m_cols(cols) {}

    QByteArray out;

    void cmd(std::initializer_list<char> bytes)
    {
        out.append(bytes.begin(), static_cast<qsizetype>(bytes.size()));
    }

    void line(const QString& text)
    {
        out += encode(text);
        out += '\n';
    }

    // What `write` puts out, in one style: the style is set before and cleared after, so each element
    // stands alone.
    template <class Write> void styled(bool centred, bool bold, char size, Write&& write)
    {
        // The ESC/POS commands set alignment (ESC a), emphasis (ESC E) and character size (GS !);
        // they are undone in reverse order after writing.
        if (centred) cmd({ESC, 'a', 1});
        if (bold) cmd({ESC, 'E', 1});
        if (size) cmd({GS, '!', size});
        write();
        if (size) cmd({GS, '!', 0});
        if (bold) cmd({ESC, 'E', 0});
        if (centred) cmd({ESC, 'a', 0});
    }

    // Wrapped text in one style.
    void block(const QString& text, bool bold, char size, bool centred)
    {
        // Double width halves the columns: 32 become 16.
        const int width = size == kDoubleSize ? m_cols / 2 : m_cols;
        styled(centred, bold, size, [&] {
            for (const QString& l : wrapWords(printable(text), width))
                line(l);
        });
    }

    void rule(char c) { line(QString(m_cols, QLatin1Char(c))); }

    void row(const DocLine& l)
    {
        const QString label = printable(l.left), value = printable(l.right);
        // A big row's size depends on the whole "label value" length, so label and value stay
        // together.
        const char size = l.big ? grande(label.size() + 1 + value.size(), m_cols) : 0;
        const int cols = size == kDoubleSize ? m_cols / 2 : m_cols;
        // On 32 columns a 9-character value leaves a label width of 22.
        const int labelWidth = cols - static_cast<int>(value.size()) - 1;
        styled(false, l.bold, size, [&] {
            // With under 8 columns left for the label, the label wraps over the full width and the
            // value follows on its own line.
            if (labelWidth < kLabelRoom) {
                for (const QString& s : wrapWords(label, cols))
                    line(s);
                // As on paper: on one line at the right, what does not fit cut off at the left.
                line(value.size() > cols ? value.right(cols) : value.rightJustified(cols));
            } else {
                const QStringList lines = wrapWords(label, labelWidth);
                // The first label line is padded so the value ends in the last column; further
                // label lines carry no value.
                line(lines.first().leftJustified(cols - value.size()) + value);
                for (qsizetype i = 1; i < lines.size(); ++i)
                    line(lines.at(i));
            }
        });
    }

    void labeled(const DocLine& l)
    {
        // A labeled line is not wrapped; only its value is bold.
        out += encode(printable(l.left));
        styled(false, true, 0, [&] { out += encode(printable(l.right)); });
        out += '\n';
    }

    void box(const DocLine& l)
    {
        rule('=');
        const QString text = printable(l.left);
        // The box text has 4 fewer columns than the rules around it.
        const char size = l.big ? grande(text.size(), m_cols - 4) : 0;
        styled(true, true, size, [&] {
            for (const QString& s : wrapWords(text, size == kDoubleSize ? (m_cols - 4) / 2 : m_cols - 4))
                line(s);
        });
        rule('=');
    }

    int cols() const { return m_cols; }

  private:
    int m_cols;
};

} // namespace

int columnas(Papel papel)
{
    // 32 characters per line on 58 mm paper, 48 otherwise.
    return papel == Papel::mm58 ? 32 : 48;
}

int puntos(Papel papel)
{
    // The printable width in dots: 384 on 58 mm paper, 576 otherwise.
    return papel == Papel::mm58 ? 384 : 576;
}

QByteArray textoPc858(const QString& text)
{
    return encode(printable(text));
}

QByteArray escPos(const Documento& doc, const OpcionesEscPos& opciones)
{
    Writer w(columnas(opciones.papel));
    w.cmd({ESC, '@', ESC, 't', 19}); // initialise, code page PC858
    // The logo bytes are put out as given, only centred.
    if (!opciones.logo.isEmpty()) w.styled(true, false, 0, [&] { w.out += opciones.logo; });
    // The business name always prints bold, centred and double size.
    if (!doc.nombre.isEmpty()) w.block(doc.nombre, true, kDoubleSize, true);
    for (const QString& d : doc.datos)
        w.block(d, false, 0, true);
    if (!doc.titulo.isEmpty()) w.block(doc.titulo, true, 0, true);

    for (const DocLine& l : doc.cuerpo) {
        switch (l.kind) {
        case DocLine::Kind::Text:
            // huge wins over big and always prints double size.
            w.block(l.left, l.bold,
                    l.huge  ? kDoubleSize
                    : l.big ? grande(printable(l.left).size(), w.cols())
                            : 0,
                    false);
            break;
        case DocLine::Kind::Centered:
            w.block(l.left, l.bold, l.big ? grande(printable(l.left).size(), w.cols()) : 0, true);
            break;
        case DocLine::Kind::DashedRule:
            w.rule('-');
            break;
        case DocLine::Kind::SolidRule:
            w.rule('=');
            break;
        case DocLine::Kind::Row:
            w.row(l);
            break;
        case DocLine::Kind::Labeled:
            w.labeled(l);
            break;
        case DocLine::Kind::Box:
            w.box(l);
            break;
        }
    }
    w.rule('-');
    if (!doc.footer.isEmpty()) w.block(doc.footer, false, 0, true);
    w.cmd({GS, 'V', 66, 0}); // feed to the cutter, partial cut
    // The pulse goes after the cut, so the drawer opens once the paper is done.
    if (opciones.abrirGaveta) w.out += pulsoGaveta();
    return w.out;
}

QByteArray pulsoGaveta()
{
    // Pin 2: 50 ms on, 500 ms off.
    return QByteArray::fromRawData("\x1bp\x00\x19\xfa", 5);
}

QByteArray rasterEscPos(const QByteArray& gray, int width, int height)
{
    // Bad dimensions, or fewer bytes than width × height, give an empty result and no command.
    if (width <= 0 || height <= 0 || gray.size() < qsizetype(width) * height) return {};
    // Eight pixels per byte, with the last byte padded: a width of 100 takes 13 bytes per row.
    const int rowBytes = (width + 7) / 8;
    QByteArray out;
    out.reserve(8 + rowBytes * height);
    const char command[] = {GS, 'v', '0', 0};
    out.append(command, sizeof command);
    // Bytes per row and height follow the command as 16-bit values, low byte first.
    out += static_cast<char>(rowBytes & 0xFF);
    out += static_cast<char>(rowBytes >> 8);
    out += static_cast<char>(height & 0xFF);
    out += static_cast<char>(height >> 8);
    // Floyd–Steinberg: each pixel's error spreads right and down, so greys come out as dot patterns.
    std::vector<int> level(gray.begin(), gray.end());
    for (int& v : level)
        v = static_cast<unsigned char>(v);
    for (int y = 0; y < height; ++y) {
        for (int bx = 0; bx < rowBytes; ++bx) {
            unsigned char byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = bx * 8 + bit;
                if (x >= width) break;
                const int old = level[size_t(y) * width + x];
                // Below 128 a pixel becomes a dot; the leftmost pixel is the byte's high bit.
                const int now = old < 128 ? 0 : 255;
                if (now == 0) byte |= static_cast<unsigned char>(0x80 >> bit);
                // The error goes 7/16 right, 3/16 down-left, 5/16 down and 1/16 down-right: a
                // level of 100 prints a dot and adds 100*7/16 = 43 to its right neighbour.
                const int err = old - now;
                auto spread = [&](int dx, int dy, int part) {
                    const int nx = x + dx, ny = y + dy;
                    // Only pixels not yet visited get a share; levels may leave 0–255 and are
                    // compared as they are.
                    if (nx >= 0 && nx < width && ny < height)
                        level[size_t(ny) * width + nx] += err * part / 16;
                };
                spread(1, 0, 7);
                spread(-1, 1, 3);
                spread(0, 1, 5);
                spread(1, 1, 1);
            }
            out += static_cast<char>(byte);
        }
    }
    return out;
}

} // namespace kelu
