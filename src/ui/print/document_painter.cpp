/*
 * Lays a receipt-style document out in one 76 mm column and paints it to a printer page, a PDF or
 * an image. A single layout pass walks the logo, the header lines, the body lines and the footer,
 * advancing a running y in tenths of a millimetre. With no painter the pass only measures, which
 * is how height() sizes the page before print() or image() paints. print() and image() both put
 * the page margin around the column and then call paint(), so every output comes from the same
 * layout.
 */
#include "ui/print/document_painter.h"

#include "ui/print/print_text.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace kelu {

namespace {
// Builds the monospace face from a list of fallback families. The size goes in as whole pixels, so
// a fractional size would be truncated.
QFont mono(qreal size, bool bold = false)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("monospace")});
    f.setPixelSize(static_cast<int>(size));
    f.setBold(bold);
    return f;
}

constexpr qreal kText = 30;  // 3 mm
constexpr qreal kBig = 36;
constexpr qreal kHuge = 46;
constexpr qreal kName = 42;
constexpr qreal kSmall = 25;
constexpr qreal kGap = 6;

} // namespace

DocumentPainter::DocumentPainter(const Documento& doc) : m_doc(doc) {}

qreal DocumentPainter::height() const
{
    return layout(nullptr);
}

void DocumentPainter::paint(QPainter& p) const
{
    layout(&p);
}

// Every step advances y the same way whether or not p is null, and only the drawing is guarded.
// That keeps the height measured with no painter equal to the space used when painting.
qreal DocumentPainter::layout(QPainter* p) const
{
    const qreal left = INNER;
    const qreal width = COLUMN - 2 * INNER;
    qreal y = INNER;
    auto textBlock = [&](const QString& text, const QFont& font, Qt::Alignment align) {
        y += print::wrapped(p, text, font, QPointF(left, y), width, align) + kGap;
    };
    // A rule takes 14 units of height (8 plus the gap) in both passes, with the line drawn 4 units
    // below the current y.
    auto ruleLine = [&](bool solid) {
        if (p) {
            QPen pen(Qt::black, solid ? 3 : 2, solid ? Qt::SolidLine : Qt::DashLine);
            p->setPen(pen);
            p->drawLine(QPointF(left, y + 4), QPointF(left + width, y + 4));
            p->setPen(Qt::black);
        }
        y += 8 + kGap;
    };
    if (p)
        p->setPen(Qt::black);

    if (const QImage logo = print::logoImage(m_doc.logo); !logo.isNull()) {
        const QSizeF box(400, 180); // 40 × 18 mm
        // The picture's own size at 96 pixels per inch, as the settings preview it; only shrunk,
        // since a small logo blown up to the box prints blurred.
        const QSizeF natural = QSizeF(logo.size()) * (254.0 / 96);
        const bool fits = natural.width() <= box.width() && natural.height() <= box.height();
        // For example, a 300 × 100 px logo is 793.75 × 264.6 units at its natural size, too big
        // for the box, so it is scaled by 400/793.75 to 400 × 133.3. A 96 × 48 px logo is 254 ×
        // 127 and keeps that size.
        const QSizeF fit = fits ? natural : natural.scaled(box, Qt::KeepAspectRatio);
        if (p)
            p->drawImage(QRectF(left + (width - fit.width()) / 2, y, fit.width(), fit.height()), logo);
        y += fit.height() + kGap;
    }
    textBlock(m_doc.nombre, mono(kName, true), Qt::AlignHCenter);
    for (const auto& d : m_doc.datos)
        textBlock(d, mono(kText), Qt::AlignHCenter);
    textBlock(m_doc.titulo, mono(kText, true), Qt::AlignHCenter);

    for (const auto& l : m_doc.cuerpo) {
        switch (l.kind) {
        case DocLine::Kind::Text:
            textBlock(l.left, mono(l.huge ? kHuge : l.big ? kBig : kText, l.bold), Qt::AlignLeft);
            break;
        case DocLine::Kind::Centered:
            textBlock(l.left, mono(l.big ? kBig : kText, l.bold), Qt::AlignHCenter);
            break;
        case DocLine::Kind::DashedRule:
            ruleLine(false);
            break;
        case DocLine::Kind::SolidRule:
            ruleLine(true);
            break;
        // The right-hand value is measured first so the left text can wrap in what remains, less
        // 12 units. The row is never shorter than one line of its font, even with empty left text.
        case DocLine::Kind::Row: {
            const QFont font = mono(l.big ? kBig : kText, l.bold);
            const QFontMetricsF fm(font);
            const qreal valueW = fm.horizontalAdvance(l.right);
            const qreal h =
                std::max(print::wrapped(p, l.left, font, QPointF(left, y), width - valueW - 12), fm.height());
            if (p)
                print::line(*p, l.right, font, QPointF(left + width - valueW, y));
            y += h + kGap;
            break;
        }
        // Label and value stay on a single line with no wrapping; the bold value starts where the
        // plain label's advance ends.
        case DocLine::Kind::Labeled: {
            const QFont plain = mono(kText);
            const QFont bold = mono(kText, true);
            const qreal labelW = QFontMetricsF(plain).horizontalAdvance(l.left);
            if (p) {
                print::line(*p, l.left, plain, QPointF(left, y));
                print::line(*p, l.right, bold, QPointF(left + labelW, y));
            }
            y += QFontMetricsF(plain).height() + kGap;
            break;
        }
        case DocLine::Kind::Box: {
            const QFont font = mono(l.big ? kBig : kText, true);
            // Measured with no painter first, so the frame can be drawn before the text. The 28
            // adds 14 units above and below the text, and the text is inset 20 units on each side.
            const qreal h = print::wrapped(nullptr, l.left, font, {}, width - 40, Qt::AlignHCenter) + 28;
            if (p) {
                p->setPen(QPen(Qt::black, 3));
                p->drawRect(QRectF(left + 2, y, width - 4, h));
                p->setPen(Qt::black);
                print::wrapped(p, l.left, font, QPointF(left + 20, y + 14), width - 40, Qt::AlignHCenter);
            }
            y += h + kGap;
            break;
        }
        }
    }
    ruleLine(false);
    textBlock(m_doc.footer, mono(kSmall), Qt::AlignHCenter);
    return y + INNER;
}

bool DocumentPainter::print(QPagedPaintDevice& device) const
{
    // The page is sized to the document, not to the printer's paper. The 76 mm column plus two 6
    // mm margins gives 88 mm across, and a layout height of 2000 units gives a page 212 mm tall.
    const qreal h = height();
    QPageLayout layout(QPageSize(QSizeF((COLUMN + 2 * PAGE_MARGIN) / 10, (h + 2 * PAGE_MARGIN) / 10),
                                 QPageSize::Millimeter),
                       QPageLayout::Portrait, QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter);
    device.setPageLayout(layout);
    QPainter p;
    // Tenths of a millimetre from the top left of the printable area.
    if (!print::beginPage(p, device, 254.0))
        return false;
    paint(p);
    return p.end();
}

bool DocumentPainter::writePdf(const QString& path) const
{
    QPdfWriter writer(path);
    print::setUpPdf(writer, m_doc.titulo);
    return print(writer);
}

QImage DocumentPainter::image(qreal pxPerMm) const
{
    const qreal h = height();
    // At the default 8 px per mm the scale is 0.8, so the 880-unit-wide page becomes a
    // 704-pixel-wide image.
    const qreal scale = pxPerMm / 10;
    QImage img(QSize(static_cast<int>((COLUMN + 2 * PAGE_MARGIN) * scale), static_cast<int>((h + 2 * PAGE_MARGIN) * scale)),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.translate(PAGE_MARGIN, PAGE_MARGIN);
    paint(p);
    return img;
}

} // namespace kelu
