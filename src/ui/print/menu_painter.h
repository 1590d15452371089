#pragma once

#include "print/menu_imprimible.h"

#include <QImage>
#include <QList>
#include <QSizeF>

class QPainter;
class QPagedPaintDevice;
class QPageLayout;
class QPageSize;

namespace kelu {

// Lays the printed menu out on pages and paints it: one column at most 200 mm wide, black on
// white, inner margins of 4 mm at top and bottom and 6 mm at the sides. A category's section is
// never split across two pages (unless it alone is taller than a page). Units are CSS pixels
// (1/96 inch), the unit the type sizes are given in.
class MenuPainter
{
public:
    static constexpr qreal PX_PER_MM = 96 / 25.4;
    static constexpr qreal MAX_WIDTH_MM = 200;
    static constexpr qreal PAGE_MARGIN_MM = 6;

    // area: the printable area of a page, in px.
    MenuPainter(const MenuImprimible& doc, QSizeF area);
    // The printable area of a portrait page of that paper with the 6 mm margin.
    static QSizeF pageArea(const QPageSize& paper);
    static QSizeF a4Area();

    struct Bloque
    {
        enum class Kind
        {
            Header,
            Section,
            Footer,
        };
        Kind kind = Kind::Section;
        int section = -1;     // for a section
        int from = 0, to = 0; // the section's lines on this page
        bool heading = true;  // the section's heading is on this page
        qreal y = 0;
        qreal height = 0;
    };
    const QList<QList<Bloque>>& pages() const { return m_pages; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    qreal columnWidth() const { return m_width; }

    // Paints one page with the painter's origin at the printable area's top left, in px.
    void paintPage(QPainter& p, int page) const;
    // Laid out on the device's own paper with the 6 mm margin, every page; false when the device
    // cannot be painted on (a PDF that cannot be written).
    static bool print(const MenuImprimible& doc, QPagedPaintDevice& device);
    static bool writePdf(const MenuImprimible& doc, const QString& path, const QPageLayout& paper);
    // One whole page, margin included, on white.
    QImage pageImage(int page, qreal pxPerMm = 4) const;

private:
    qreal headerHeight() const;
    qreal headingHeight() const;
    qreal lineHeight(int section, int line) const;
    qreal footerHeight() const;
    void paintHeader(QPainter& p, qreal y) const;
    void paintSection(QPainter& p, const Bloque& b) const;
    void paintFooter(QPainter& p, qreal y) const;
    qreal priceWidth(const QString& price) const;

    const MenuImprimible& m_doc;
    QSizeF m_area;
    qreal m_left = 0;  // the column's left edge in the printable area
    qreal m_width = 0; // the column's width
    QList<QList<qreal>> m_lineHeights;
    QList<QList<Bloque>> m_pages;
};

} // namespace kelu
