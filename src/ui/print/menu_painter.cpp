/*
 * Lays a printed menu out into pages once, at construction, and paints those pages on demand to a
 * printer, a PDF or an image. The constructor measures every dish line, then flows a header block,
 * one or more blocks per section and a footer block down the pages, recording each block's y and
 * height. paintPage only replays those blocks. The heights used for the flow come from the same
 * fonts, widths and padding the paint functions use, so the two must change together. print()
 * builds the painter from the device's own printable area, so the layout matches the paper it goes
 * to.
 */
#include "ui/print/menu_painter.h"

#include "ui/print/print_text.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace kelu {

namespace {

// At 96/25.4 px per mm, these come to about 15.1 px at top and bottom and 22.7 px at the sides.
constexpr qreal INNER_V = 4 * MenuPainter::PX_PER_MM;
constexpr qreal INNER_H = 6 * MenuPainter::PX_PER_MM;
constexpr qreal LOGO = 64;
constexpr qreal GAP = 14;
constexpr qreal HEADER_BELOW = 10; // between the header's content and its rule
constexpr qreal HEADER_RULE = 2;
constexpr qreal AFTER_HEADER = 18;
constexpr qreal HEADING_BELOW = 5;
constexpr qreal SECTION_RULE = 1;
constexpr qreal AFTER_RULE = 4;
constexpr qreal LINE_PAD = 4; // above and below each dish line
constexpr qreal AFTER_SECTION = 16;
constexpr qreal FOOTER_ABOVE = 4;
constexpr qreal FOOTER_PAD = 6;
constexpr qreal PRICE_GAP = 16;

const QColor RULE_HEADER{0x11, 0x11, 0x11};
const QColor RULE{0xcc, 0xcc, 0xcc};
const QColor DETAILS{0x55, 0x55, 0x55};
const QColor TITLE{0x33, 0x33, 0x33};
const QColor FOOTER{0x77, 0x77, 0x77};

QFont face(const QString& family, int px, int weight)
{
    QFont f(family);
    f.setPixelSize(px);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QFont nameFont() { return face(fonts::HEADING, 24, 800); }
QFont titleFont() { return face(fonts::HEADING, 16, 700); }
QFont headingFont()
{
    QFont f = face(fonts::HEADING, 15, 800);
    // 15 × 0.04 gives a fixed 0.6 px between letters, not one proportional to the size.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 15 * 0.04);
    return f;
}
QFont lineFont(bool bold = false) { return face(fonts::BODY, 13, bold ? 700 : 400); }
QFont detailsFont() { return face(fonts::BODY, 11, 400); }
QFont footerFont() { return face(fonts::BODY, 10, 400); }

} // namespace

// For A4, 210 × 297 mm less 12 mm each way leaves 198 × 285 mm, about 748 × 1077 px.
QSizeF MenuPainter::pageArea(const QPageSize& paper)
{
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    return (mm - QSizeF(2 * PAGE_MARGIN_MM, 2 * PAGE_MARGIN_MM)) * PX_PER_MM;
}

QSizeF MenuPainter::a4Area()
{
    return pageArea(QPageSize(QPageSize::A4));
}

MenuPainter::MenuPainter(const MenuImprimible& doc, QSizeF area) : m_doc(doc), m_area(area)
{
    // The column is capped at 200 mm and centred. On A4 the 748 px area is narrower than the cap
    // (about 756 px), so the column fills it. On paper 285 mm wide inside the margins, the column
    // sits 42.5 mm in from the left.
    m_width = std::min(area.width(), MAX_WIDTH_MM * PX_PER_MM);
    m_left = (area.width() - m_width) / 2;

    // Each dish line's height is measured once here and reused by the flow below and by
    // paintSection. The text wraps beside its bold price and a 16 px gap but never in less than 40
    // px, and each line adds 4 px above and below.
    for (int s = 0; s < m_doc.secciones.size(); ++s) {
        QList<qreal> heights;
        heights.reserve(m_doc.secciones[s].lineas.size());
        const qreal textWidth = m_width - 2 * INNER_H;
        for (const auto& l : m_doc.secciones[s].lineas)
            heights.append(
                print::wrapped(nullptr, l.texto, lineFont(), {},
                               std::max(40.0, textWidth - priceWidth(l.precio) - PRICE_GAP)) +
                2 * LINE_PAD);
        m_lineHeights.append(heights);
    }

    // Flow the blocks down the pages; a section that does not fit below goes to the next page whole.
    const qreal top = INNER_V;
    const qreal bottom = m_area.height() - INNER_V;
    // The first page is always created and always starts with the header, even for a menu with no
    // sections.
    m_pages.append(QList<Bloque>());
    qreal y = top;
    auto newPage = [&] {
        m_pages.append(QList<Bloque>());
        y = top;
    };
    Bloque header;
    header.kind = Bloque::Kind::Header;
    header.y = y;
    header.height = headerHeight();
    m_pages.last().append(header);
    y += header.height + AFTER_HEADER;

    for (int s = 0; s < m_doc.secciones.size(); ++s) {
        const auto& hs = m_lineHeights[s];
        qreal whole = headingHeight();
        for (const qreal h : hs)
            whole += h;
        const qreal start = headingHeight() + (hs.isEmpty() ? 0 : hs.first());
        // A section moves to a new page only if three things hold: the current page already holds
        // something, the section does not fit below, and either it would fit whole on a fresh page
        // or not even its heading and first line fit here. With 1000 px between top and bottom, a
        // 300 px section that would overrun goes to the next page. A 1500 px section stays if its
        // heading and first line fit, and then breaks between lines.
        if (y > top && (y + whole > bottom) && (whole <= bottom - top || y + start > bottom))
            newPage();
        Bloque b;
        b.section = s;
        b.y = y;
        b.height = headingHeight();
        b.from = 0;
        int i = 0;
        // Only a section taller than a whole page breaks, between its lines.
        while (i < hs.size()) {
            // The i > b.from test puts at least one line in every block. A single line taller than
            // a page is therefore placed anyway, instead of opening empty pages without end.
            if (y + b.height + hs[i] > bottom && i > b.from) {
                b.to = i;
                m_pages.last().append(b);
                newPage();
                // The continuation block starts at the top of the new page, with no heading and
                // zero height.
                b = Bloque{};
                b.section = s;
                b.heading = false;
                b.y = y;
                b.from = i;
            }
            b.height += hs[i];
            ++i;
        }
        // b.to is exclusive. The last block of a section ends at its line count, and an empty
        // section yields a block with only its heading.
        b.to = static_cast<int>(hs.size());
        m_pages.last().append(b);
        y += b.height + AFTER_SECTION;
    }

    Bloque footer;
    footer.kind = Bloque::Kind::Footer;
    footer.height = footerHeight();
    // The footer moves only if it overflows and the page already holds something.
    if (y + footer.height > bottom && y > top)
        newPage();
    footer.y = y;
    m_pages.last().append(footer);
}

qreal MenuPainter::priceWidth(const QString& price) const
{
    return QFontMetricsF(lineFont(true)).horizontalAdvance(price);
}

qreal MenuPainter::headerHeight() const
{
    const bool logo = !print::logoImage(m_doc.logo).isNull();
    const qreal titleW = QFontMetricsF(titleFont()).horizontalAdvance(m_doc.titulo);
    // This must match the width paintHeader uses. The name and details share what is left after
    // the logo, the right-aligned title and a gap, with at least 60 px.
    const qreal nameW = std::max(60.0, m_width - 2 * INNER_H - (logo ? LOGO + GAP : 0) - titleW - GAP);
    qreal text = print::wrapped(nullptr, m_doc.nombre, nameFont(), {}, nameW);
    if (!m_doc.detalles.isEmpty())
        text += 3 + print::wrapped(nullptr, m_doc.detalles, detailsFont(), {}, nameW);
    // The header is as tall as its tallest part: the wrapped text, the 64 px logo, or one line of
    // the title.
    const qreal content = std::max({text, logo ? LOGO : 0.0, QFontMetricsF(titleFont()).height()});
    return content + HEADER_BELOW + HEADER_RULE;
}

qreal MenuPainter::headingHeight() const
{
    return QFontMetricsF(headingFont()).height() + HEADING_BELOW + SECTION_RULE + AFTER_RULE;
}

qreal MenuPainter::lineHeight(int section, int line) const
{
    return m_lineHeights[section][line];
}

qreal MenuPainter::footerHeight() const
{
    return FOOTER_ABOVE + SECTION_RULE + FOOTER_PAD +
           print::wrapped(nullptr, m_doc.footer, footerFont(), {}, m_width - 2 * INNER_H);
}

void MenuPainter::paintHeader(QPainter& p, qreal y) const
{
    const qreal left = m_left + INNER_H;
    const qreal right = m_left + m_width - INNER_H;
    qreal x = left;
    const QImage logo = print::logoImage(m_doc.logo);
    if (!logo.isNull()) {
        // Unlike on the receipt, the logo is scaled to fit the 64 px square either way, so small
        // logos are enlarged, and it is centred in that square.
        const QSizeF fit = QSizeF(logo.size()).scaled(QSizeF(LOGO, LOGO), Qt::KeepAspectRatio);
        p.drawImage(QRectF(x + (LOGO - fit.width()) / 2, y + (LOGO - fit.height()) / 2, fit.width(), fit.height()),
                    logo);
        x += LOGO + GAP;
    }
    const QFontMetricsF tm(titleFont());
    const qreal titleW = tm.horizontalAdvance(m_doc.titulo);
    const qreal nameW = std::max(60.0, right - x - titleW - GAP);
    p.setPen(Qt::black);
    qreal ty = y + print::wrapped(&p, m_doc.nombre, nameFont(), QPointF(x, y), nameW);
    if (!m_doc.detalles.isEmpty()) {
        p.setPen(DETAILS);
        print::wrapped(&p, m_doc.detalles, detailsFont(), QPointF(x, ty + 3), nameW);
    }
    p.setPen(TITLE);
    // Level with the name's first line.
    const qreal nameAscent = QFontMetricsF(nameFont()).ascent();
    // The title is offset by the difference of the two fonts' ascents, so the smaller title shares
    // the name's first baseline at the right edge.
    print::line(p, m_doc.titulo, titleFont(), QPointF(right - titleW, y + nameAscent - tm.ascent()));
    // Recomputing the header height puts the rule where the flow reserved space for it.
    const qreal bottom = y + headerHeight() - HEADER_RULE;
    p.fillRect(QRectF(left, bottom, right - left, HEADER_RULE), RULE_HEADER);
}

void MenuPainter::paintSection(QPainter& p, const Bloque& b) const
{
    const auto& s = m_doc.secciones[b.section];
    const qreal left = m_left + INNER_H;
    const qreal right = m_left + m_width - INNER_H;
    qreal y = b.y;
    if (b.heading) {
        const QFontMetricsF hm(headingFont());
        p.setPen(Qt::black);
        // Laid out apart from the device: a painter's font on a printer or PDF multiplies the
        // letter spacing by the device's resolution.
        print::line(p, s.titulo, headingFont(), QPointF(left, y));
        y += hm.height() + HEADING_BELOW;
        p.fillRect(QRectF(left, y, right - left, SECTION_RULE), RULE);
        y += SECTION_RULE + AFTER_RULE;
    }
    const QFontMetricsF pm(lineFont(true));
    // Advancing by the stored heights keeps the painted lines in step with the page flow.
    for (int i = b.from; i < b.to; ++i) {
        const auto& l = s.lineas[i];
        const qreal pw = pm.horizontalAdvance(l.precio);
        p.setPen(Qt::black);
        print::wrapped(&p, l.texto, lineFont(), QPointF(left, y + LINE_PAD),
                       std::max(40.0, right - left - pw - PRICE_GAP));
        print::line(p, l.precio, lineFont(true), QPointF(right - pw, y + LINE_PAD));
        y += lineHeight(b.section, i);
    }
}

void MenuPainter::paintFooter(QPainter& p, qreal y) const
{
    const qreal left = m_left + INNER_H;
    const qreal width = m_width - 2 * INNER_H;
    y += FOOTER_ABOVE;
    p.fillRect(QRectF(left, y, width, SECTION_RULE), RULE);
    y += SECTION_RULE + FOOTER_PAD;
    p.setPen(FOOTER);
    print::wrapped(&p, m_doc.footer, footerFont(), QPointF(left, y), width);
}

void MenuPainter::paintPage(QPainter& p, int page) const
{
    if (page < 0 || page >= m_pages.size())
        return;
    for (const auto& b : m_pages[page]) {
        switch (b.kind) {
        case Bloque::Kind::Header:
            paintHeader(p, b.y);
            break;
        case Bloque::Kind::Section:
            paintSection(p, b);
            break;
        case Bloque::Kind::Footer:
            paintFooter(p, b.y);
            break;
        }
    }
}

bool MenuPainter::print(const MenuImprimible& doc, QPagedPaintDevice& device)
{
    // On the paper and orientation chosen for the device, with the 6 mm margin when the printer
    // allows it.
    QPageLayout paper = device.pageLayout();
    paper.setUnits(QPageLayout::Millimeter);
    paper.setMargins(QMarginsF(PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM));
    device.setPageLayout(paper);
    // The painter is built from the paint rect read back from the device, because the printer may
    // keep wider margins than the 6 mm asked for. That area, in mm, is converted to px.
    const MenuPainter painter(doc, device.pageLayout().paintRect(QPageLayout::Millimeter).size() * PX_PER_MM);
    QPainter p;
    // CSS pixels from the top left of the printable area.
    if (!print::beginPage(p, device, 96.0))
        return false;
    // Every page but the first is preceded by newPage(), so the device receives exactly
    // pageCount() pages.
    for (int i = 0; i < painter.pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        painter.paintPage(p, i);
    }
    return p.end();
}

bool MenuPainter::writePdf(const MenuImprimible& doc, const QString& path, const QPageLayout& paper)
{
    QPdfWriter writer(path);
    print::setUpPdf(writer, doc.titulo);
    // The paper is set before print() because print() starts from the device's current page
    // layout.
    writer.setPageLayout(paper);
    return print(doc, writer);
}

QImage MenuPainter::pageImage(int page, qreal pxPerMm) const
{
    // The image covers the full paper. On A4 at the default 4 px per mm, 210 × 297 mm gives 840 ×
    // 1188 pixels, with painting scaled by 4/3.78 and shifted past the margin.
    const QSizeF paper = m_area / PX_PER_MM + QSizeF(2 * PAGE_MARGIN_MM, 2 * PAGE_MARGIN_MM);
    QImage img((paper * pxPerMm).toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(pxPerMm / PX_PER_MM, pxPerMm / PX_PER_MM);
    p.translate(PAGE_MARGIN_MM * PX_PER_MM, PAGE_MARGIN_MM * PX_PER_MM);
    paintPage(p, page);
    return img;
}

} // namespace kelu
