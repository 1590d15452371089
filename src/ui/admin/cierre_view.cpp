/*
 * Turns a Cierre into the closing's widgets: CierreFilas paints the breakdown rows, CierreCard
 * lays out the admin screen's card, and CierreDialog shows a closed day's summary over another
 * widget. The card is rebuilt in full on each setCierre call, and the CierreState it gets only
 * picks texts, colours and the enabled state. Its buttons only emit cerrar and imprimir for the
 * owner to act on. The dialog's time label starts as closed, and setGuardado later switches it
 * between saving, refused and closed. The helpers tag labels with role and tone properties so that
 * the theme's style sheet colours them.
 */
#include "cierre_view.h"

#include "model/conteo.h"
#include "model/money.h"
#include "ui/frame/icons.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kelu {

namespace {

QString usd(double v)
{
    // The dollar sign goes in front of fmt's text, so 14.6 gives "$" followed by whatever fmt
    // makes of 14.6.
    return QStringLiteral("$") + fmt(v);
}

// The theme's meaning colours by name, through the style sheet's rules: a style sheet of its own
// on each figure would cost more than the rest of the card.
const char* netTone(const Cierre& c)
{
    // A net of exactly 0 is green, because netaNegativa only tests below zero; the painted net row
    // in CierreFilas uses the same test.
    return c.netaNegativa() ? "coral" : "green";
}

// A one-line figure, its role and tone set before the style sheet first reaches it.
QLabel* figure(const QString& text, const char* role, const char* toneName, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setProperty("role", QString::fromLatin1(role));
    // With a null tone the property stays unset, and the figure takes only its role's look from
    // the style sheet.
    if (toneName)
        l->setProperty("tone", QString::fromLatin1(toneName));
    return l;
}

void bold(QLabel* l)
{
    // The font is changed on the label itself rather than through a role, so only this label turns
    // bold.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
}

QFrame* rule(bool dashed, QWidget* parent)
{
    auto* r = new QFrame(parent);
    // A dashed rule is a panel cut down to one pixel high; the solid one is a bare frame whose
    // look comes entirely from the style sheet's "rule" property.
    if (dashed) {
        r->setProperty("panel", QStringLiteral("dashed"));
        r->setFixedHeight(1);
    } else {
        r->setProperty("rule", true);
    }
    return r;
}

} // namespace

// The rows are fixed here from c and never updated afterwards, so a changed Cierre needs a new
// CierreFilas; both the card and the dialog build a new one each time.
CierreFilas::CierreFilas(const Cierre& c, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cierreFilas"));
    // The default colour is invalid, which paintEvent reads as the theme's text colour; only the
    // net row is strong.
    auto add = [this](const QString& name, double amount, const QColor& color = {}, bool strong = false) {
        m_filas.append({Fila::Kind::Row, name, usd(amount), color, strong});
    };
    add(QStringLiteral("Subtotal (sin cargos)"), c.tSub);
    add(QStringLiteral("IVA cobrado"), c.tIva, colors::AMBER);
    add(QStringLiteral("Servicio cobrado"), c.tServ, colors::AMBER);
    m_filas.append({Fila::Kind::Dashed, {}, {}, {}, false});
    add(QStringLiteral("Total ventas"), c.tVentas, colors::CORAL);
    add(QStringLiteral("− Costo de ingredientes"), c.tCogs);
    // The returns row appears only when some amount was returned, so the list holds nine or ten
    // entries, and lines() and the height follow that.
    if (c.tDevol > 0)
        add(QStringLiteral("− Devoluciones (ya preparadas)"), c.tDevol, colors::CORAL);
    add(QStringLiteral("− Gastos de funcionamiento"), c.gFunc);
    m_filas.append({Fila::Kind::Solid, {}, {}, {}, false});
    add(QStringLiteral("= Ganancia neta"), c.neta, c.netaNegativa() ? colors::CORAL : colors::GREEN, true);
    // A fixed vertical policy makes layouts keep the height from sizeHint, which is the sum of the
    // row heights.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QStringList CierreFilas::lines() const
{
    QStringList out;
    // A Row "Total ventas" with amount "$14.60" gives "Total ventas | $14.60"; a Dashed entry
    // gives "-----" and a Solid one "=====".
    for (const auto& f : m_filas)
        out << (f.kind == Fila::Kind::Row ? f.name + QStringLiteral(" | ") + f.amount
                                          : QString(f.kind == Fila::Kind::Dashed ? QStringLiteral("-----")
                                                                                 : QStringLiteral("=====")));
    return out;
}

int CierreFilas::rowHeight(const Fila& f) const
{
    // Rules take 13 px, the strong net row 34 px and every other row 29 px.
    if (f.kind != Fila::Kind::Row)
        return 13;
    return f.strong ? 34 : 29;
}

QSize CierreFilas::sizeHint() const
{
    // Without returns there are 6 plain rows, 1 strong row and 2 rules: 6×29 + 34 + 2×13 = 234 px.
    // The returns row brings this to 263 px.
    int h = 0;
    for (const auto& f : m_filas)
        h += rowHeight(f);
    return {320, h};
}

void CierreFilas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Tokens& t = Theme::current();
    const QFont body = paint::bodyFont(14), bodyBold = paint::bodyFont(14, QFont::Bold);
    const QFont strong = paint::headingFont(17, QFont::Bold);
    // y advances by the same rowHeight values that sizeHint adds up, so the painting fills exactly
    // the height the widget asked for.
    int y = 0;
    for (const auto& f : m_filas) {
        const int h = rowHeight(f);
        if (f.kind != Fila::Kind::Row) {
            QPen pen(t.line, 1, f.kind == Fila::Kind::Dashed ? Qt::DashLine : Qt::SolidLine);
            p.setPen(pen);
            // The line runs through the middle of its 13 px slot, at y + 6.5, across the full
            // width.
            p.drawLine(QPointF(0, y + h / 2.0), QPointF(width(), y + h / 2.0));
        } else {
            const QRect r(0, y, width(), h);
            // Amounts use the heading font on the strong row, bold body text on coloured rows and
            // regular body text on the rest.
            p.setFont(f.strong ? strong : f.color.isValid() ? bodyBold : body);
            p.setPen(f.color.isValid() ? f.color : t.text);
            // The amount is measured in the font it is drawn with, before the font changes for the
            // name. The name's rectangle therefore ends 12 px before the amount starts.
            const int amountWidth = p.fontMetrics().horizontalAdvance(f.amount);
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, f.amount);
            p.setFont(f.strong ? strong : body);
            // The row's colour applies only to the amount; names are in the text colour when
            // strong and in text2 otherwise.
            p.setPen(f.strong ? t.text : t.text2);
            const QRect left = r.adjusted(0, 0, -amountWidth - 12, 0);
            // A name too long for the space left is cut at the right with an ellipsis rather than
            // running under the amount.
            p.drawText(left, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(f.name, Qt::ElideRight, left.width()));
        }
        y += h;
    }
}

namespace {

QWidget* tile(const QString& title, const QString& value, const char* toneName, const QString& sub,
              const char* objectName, QWidget* parent)
{
    // A panel holding the title, the figure and an optional hint line; the object name goes on the
    // figure label, not the panel.
    auto* t = new QFrame(parent);
    t->setProperty("panel", true);
    auto* b = new QVBoxLayout(t);
    b->setContentsMargins(14, 12, 14, 12);
    b->setSpacing(2);
    b->addWidget(label(title, "label", t));
    auto* v = figure(value, "figure", toneName, t);
    v->setObjectName(QString::fromLatin1(objectName));
    b->addWidget(v);
    // An empty sub leaves out the hint line; the dialog passes {} for both of its tiles.
    if (!sub.isEmpty())
        b->addWidget(label(sub, "hint", t));
    return t;
}

QWidget* methodIcon(const CierreMetodo& m, QWidget* parent)
{
    auto* i = new Icon(m.icon, 15, parent);
    // The method's colour is kept as a value that QColor parses; the icon is drawn at 15 px in
    // that colour.
    i->setColor(QColor(m.color));
    return i;
}

QWidget* chip(const CierreMetodo& m, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("metodoChip"));
    f->setProperty("panel", true);
    auto* r = new QHBoxLayout(f);
    r->setContentsMargins(10, 6, 12, 6);
    r->setSpacing(6);
    r->addWidget(methodIcon(m, f));
    // The name is HTML-escaped because the label's text carries <b> markup around the amount.
    auto* l = label(m.name.toHtmlEscaped() + QStringLiteral(": <b>") + usd(m.monto) + QStringLiteral("</b>"), "body", f);
    l->setObjectName(QStringLiteral("metodoLabel"));
    // Wrapping is off so each chip keeps its text on one line and widens to fit it instead.
    l->setWordWrap(false);
    r->addWidget(l);
    return f;
}

} // namespace

CierreCard::CierreCard(bool narrow, QWidget* parent) : Card(parent), m_narrow(narrow)
{
    setObjectName(QStringLiteral("cierreCard"));
}

void CierreCard::setCierre(const Cierre& c, const CierreState& state, double bcv)
{
    // Updates stay off while the old content is retired and the new one is built, and are turned
    // back on at the end of this method.
    setUpdatesEnabled(false);
    // The content built by the previous call is retired; on the first call there is none.
    if (m_content)
        retire(m_content);
    m_content = new QWidget(this);
    body()->addWidget(m_content);
    auto* box = new QVBoxLayout(m_content);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    QWidget* p = m_content;

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(QStringLiteral("🌙 Reporte Z de hoy"), "h2", p));
    auto* fecha = label(capitalizar(c.fecha), "sub", p);
    fecha->setObjectName(QStringLiteral("fechaLabel"));
    titles->addWidget(fecha);
    top->addLayout(titles, 1);
    // The badge is green once the day is closed and text2 before; its text comes from the state
    // and the comanda count.
    auto* badge = new Badge(state.badgeTexto(c.nComandas), state.cerrado() ? colors::GREEN : Theme::current().text2, p);
    badge->setObjectName(QStringLiteral("cierreBadge"));
    top->addWidget(badge, 0, Qt::AlignTop);
    box->addLayout(top);

    auto* tiles = new QGridLayout;
    tiles->setSpacing(10);
    // The hint turns the sales into bolívares at the rate given: 14.6 at a rate of 40 shows "Bs "
    // followed by fmt(584).
    tiles->addWidget(tile(QStringLiteral("Ventas del día"), usd(c.tVentas), "coral",
                          QStringLiteral("Bs ") + fmt(c.tVentas * bcv), "ventasDiaLabel", p),
                     0, 0);
    tiles->addWidget(tile(QStringLiteral("Ganancia neta"), usd(c.neta), netTone(c),
                          QStringLiteral("ventas − costo − gastos"), "netaLabel", p),
                     0, 1);
    box->addLayout(tiles);

    box->addWidget(new CierreFilas(c, p));

    // porMetodo holds only methods that took money, so with nothing collected the whole section,
    // heading included, is left out.
    if (!c.porMetodo.isEmpty()) {
        box->addSpacing(4);
        box->addWidget(label(QStringLiteral("Cobrado por método"), "label", p));
        auto* chips = new QGridLayout;
        chips->setSpacing(8);
        const int perRow = m_narrow ? 2 : 3;
        for (int i = 0; i < c.porMetodo.size(); ++i)
            chips->addWidget(chip(c.porMetodo[i], p), i / perRow, i % perRow);
        // The stretch goes on the column after the last chip, so the chips keep their own widths
        // and pack to the left.
        chips->setColumnStretch(perRow, 1);
        box->addLayout(chips);
    }

    auto* note = label(QStringLiteral("💡 Invertido en inventario hoy (compra de ingredientes): <b>") + usd(c.invIng) +
                           QStringLiteral("</b>. No resta de la ganancia porque es mercancía que aún tienes."),
                       "body", p);
    note->setObjectName(QStringLiteral("invIngLabel"));
    // The panel around the text, not on it: a wrapped label measures its height without the
    // panel's border and would lose its last line.
    auto* notePanel = new QFrame(p);
    notePanel->setProperty("panel", true);
    auto* noteBox = new QVBoxLayout(notePanel);
    noteBox->setContentsMargins(12, 10, 12, 10);
    // The note was made with p as its parent and is moved into the panel before that panel's
    // layout takes it.
    note->setParent(notePanel);
    noteBox->addWidget(note);
    box->addWidget(notePanel);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    // The button is primary until the day is closed and secondary afterwards; its text comes from
    // the state.
    auto* cerrarB = button(state.botonTexto(), state.cerrado() ? "secondary" : "primary", p);
    cerrarB->setObjectName(QStringLiteral("cerrarDiaButton"));
    // While a save is in progress the button is disabled; with no save pending, or after a
    // refusal, it can be pressed.
    cerrarB->setEnabled(state.guardado() != Guardado::Guardando);
    actions->addWidget(cerrarB, 1);
    auto* imprimirB = button(QStringLiteral("Imprimir"), "secondary", p);
    imprimirB->setObjectName(QStringLiteral("imprimirCierreButton"));
    imprimirB->setIcon(QIcon(iconPixmap(QStringLiteral("printer"), Theme::current().text, 16, 2, devicePixelRatioF())));
    actions->addWidget(imprimirB);
    box->addLayout(actions);
    // The refusal notice is shown only while the store's answer was a refusal.
    if (state.guardado() == Guardado::Rechazado) {
        auto* aviso = label(NO_GUARDADO_TEXT, "error", p);
        aviso->setObjectName(QStringLiteral("noGuardadoLabel"));
        box->addWidget(aviso);
    }
    // Closing saves the Z to reopen and reprint; nothing is locked or reset.
    auto* nota = label(QStringLiteral("Cerrar el día guarda este reporte Z en «Cierres anteriores» para verlo y "
                                      "reimprimirlo después. No borra ni bloquea ventas."),
                       "hint", p);
    nota->setObjectName(QStringLiteral("cierreNotaLabel"));
    box->addWidget(nota);
    // The card only forwards the clicks as its own signals; closing and printing are up to whoever
    // listens.
    connect(cerrarB, &QPushButton::clicked, this, &CierreCard::cerrar);
    connect(imprimirB, &QPushButton::clicked, this, &CierreCard::imprimir);
    m_content->show();
    setUpdatesEnabled(true);
}

// Builds the whole summary, sizes it to its content within the covered widget, and shows itself
// with Listo focused.
CierreDialog::CierreDialog(const Cierre& c, const QString& zHora, double bcv, bool hoy, QWidget* over)
    : Overlay(over)
{
    setObjectName(QStringLiteral("cierreDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 24, 16, 24);
    auto* card = new Card(this);
    // The card is 500 px wide, or the covered widget's width minus the 16 px margin on each side
    // when that is less: a widget 400 px wide gives 368.
    card->setFixedWidth(std::min(500, over->width() - 32));
    setCard(card);
    outer->addWidget(card, 0, Qt::AlignCenter);
    card->body()->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(card);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body has no parent until the scroll area takes it.
    auto* body = new QWidget;
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(24, 18, 24, 18);
    box->setSpacing(7);

    auto* moon = label(QStringLiteral("🌙"), "h", body);
    // The moon alone gets its own style sheet, to draw it larger than the heading role does.
    moon->setStyleSheet(QStringLiteral("font-size: 34px;"));
    moon->setAlignment(Qt::AlignCenter);
    box->addWidget(moon);
    auto* title = label(QStringLiteral("Cierre del día"), "h", body);
    title->setAlignment(Qt::AlignCenter);
    box->addWidget(title);
    auto* fecha = label(capitalizar(c.fecha), "sub", body);
    fecha->setAlignment(Qt::AlignCenter);
    box->addWidget(fecha);
    // The time is kept so that setGuardado can restore the closed text after a save in progress or
    // a refusal.
    m_zHora = zHora;
    m_hora = label(QStringLiteral("✓ Cerrado a las ") + zHora, "ok", body);
    m_hora->setObjectName(QStringLiteral("cerradoLabel"));
    m_hora->setAlignment(Qt::AlignCenter);
    box->addWidget(m_hora);

    auto* tiles = new QGridLayout;
    tiles->setSpacing(10);
    // Unlike the card, the tiles have no hint; the bolívar figure goes on the line below, together
    // with the comanda count.
    tiles->addWidget(tile(QStringLiteral("Ventas del día"), usd(c.tVentas), "coral", {}, "ventasDiaLabel", body), 0, 0);
    tiles->addWidget(tile(QStringLiteral("Ganancia neta"), usd(c.neta), netTone(c), {}, "netaLabel", body), 0, 1);
    box->addLayout(tiles);
    auto* bs = label(QStringLiteral("Bs ") + fmt(c.tVentas * bcv) + QStringLiteral(" · ") +
                         conteo(c.nComandas, QStringLiteral("comanda"), QStringLiteral("comandas")),
                     "sub", body);
    bs->setObjectName(QStringLiteral("bsComandasLabel"));
    bs->setAlignment(Qt::AlignCenter);
    box->addWidget(bs);
    box->addWidget(rule(false, body));
    box->addWidget(new CierreFilas(c, body));

    if (!c.porMetodo.isEmpty()) {
        box->addSpacing(4);
        box->addWidget(label(QStringLiteral("Cobrado por método"), "label", body));
        // Here each method gets a row of its own, with its amount bold at the right, rather than a
        // chip.
        for (const auto& m : c.porMetodo) {
            auto* r = new QHBoxLayout;
            r->setSpacing(8);
            r->addWidget(methodIcon(m, body));
            r->addWidget(label(m.name, "body", body), 1);
            auto* v = label(usd(m.monto), "body", body);
            v->setObjectName(QStringLiteral("metodoMontoLabel"));
            bold(v);
            r->addWidget(v);
            box->addLayout(r);
        }
    }
    // hoy only changes the wording: "hoy" for the day now open, "ese día" for an earlier day's
    // closing reopened.
    auto* note = label((hoy ? QStringLiteral("💡 Invertido en inventario hoy: <b>")
                            : QStringLiteral("💡 Invertido en inventario ese día: <b>")) +
                           usd(c.invIng) +
                           QStringLiteral("</b> (no resta de la ganancia, es mercancía que aún tienes)."),
                       "body", body);
    note->setObjectName(QStringLiteral("invIngLabel"));
    box->addWidget(note);

    // Under the figures, outside their scrolling: always in view, however short the window.
    auto* footer = new QWidget(card);
    auto* fbox = new QVBoxLayout(footer);
    fbox->setContentsMargins(24, 10, 24, 14);
    fbox->setSpacing(7);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* imprimirB = button(QStringLiteral("Imprimir"), "secondary", footer);
    imprimirB->setObjectName(QStringLiteral("imprimirDialogButton"));
    imprimirB->setIcon(QIcon(iconPixmap(QStringLiteral("printer"), Theme::current().text, 16, 2, devicePixelRatioF())));
    actions->addWidget(imprimirB, 1);
    auto* listo = button(QStringLiteral("Listo"), "primary", footer);
    listo->setObjectName(QStringLiteral("listoButton"));
    actions->addWidget(listo, 1);
    fbox->addLayout(actions);
    auto* foot = label(QStringLiteral("Puedes imprimir este cierre o guardarlo como PDF desde el diálogo de impresión."),
                       "hint", footer);
    foot->setAlignment(Qt::AlignCenter);
    fbox->addWidget(foot);

    scroll->setWidget(body);
    card->body()->addWidget(scroll);
    card->body()->addWidget(footer);
    // As tall as its content, within the window.
    body->adjustSize();
    // heightForWidth gives -1 when the layout has no width-dependent height, and sizeHint then
    // supplies it.
    int tall = body->heightForWidth(card->width());
    if (tall < 0)
        tall = body->sizeHint().height();
    const int below = footer->heightForWidth(card->width());
    // The card is as tall as the body plus the footer plus 4 px, but never more than the covered
    // widget minus the 48 px of outer margins. A 700 px body with a 90 px footer over a 600 px
    // window gives 552, and the body scrolls.
    card->setFixedHeight(std::min(tall + 4 + (below < 0 ? footer->sizeHint().height() : below), over->height() - 48));
    connect(imprimirB, &QPushButton::clicked, this, &CierreDialog::imprimir);
    connect(listo, &QPushButton::clicked, this, &CierreDialog::close);
    show();
    raise();
    listo->setFocus();
    scroll->verticalScrollBar()->setValue(0); // opens at its top, the day's figures in view
}

// None means the closing is on disk: the closed text with the ok role. Guardando shows the saving
// text with the sub role, and any other state shows the refusal with the error role.
void CierreDialog::setGuardado(const std::optional<Guardado>& g)
{
    // "Cerrado" only once the closing is on disk.
    if (!g) {
        m_hora->setText(QStringLiteral("✓ Cerrado a las ") + m_zHora);
        m_hora->setProperty("role", QStringLiteral("ok"));
    } else {
        m_hora->setText(g == Guardado::Guardando ? GUARDANDO_TEXT : NO_GUARDADO_TEXT);
        m_hora->setProperty("role", g == Guardado::Guardando ? QStringLiteral("sub") : QStringLiteral("error"));
    }
    // The role is a style-sheet property, so the label is repolished for the new role's colour to
    // take effect.
    repolish(m_hora);
}

} // namespace kelu
