/*
 * The Balance screen shows sales grouped by day or month from a BalanceState that rebuild fills
 * with AppData's sales and returns, the current time and the day's end. The mode buttons call
 * setModo, which rebuilds everything; picking a period row calls elegir, which refreshes only the
 * chosen period's tiles, payment-method rows and recent orders. Printing hands the state's
 * printable form to PrintService, and the Excel export writes the state's sheet, showing its
 * notices over noticeHost.
 */
#include "balance.h"

#include "exportar_excel.h"
#include "model/bcv.h"
#include "model/catalogs.h"
#include "model/clock.h"
#include "model/money.h"
#include "period_rows.h"
#include "report_views.h"
#include "reporte_libro.h"
#include "ui/frame/app_data.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"
#include "ui/print/print_service.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelu {

namespace {
// Above this height the period list scrolls instead of growing.
constexpr int LIST_MAX_HEIGHT = 520;
}

// narrow decides whether the three cards stack or sit in two columns, and is passed on to the
// tiles.
Balance::Balance(AppData& data, PrintService& print, bool narrow, QWidget* noticeHost, QWidget* parent)
    : QWidget(parent), m_data(data), m_print(print), m_noticeHost(noticeHost)
{
    setObjectName(QStringLiteral("balanceScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    box->addWidget(new H(QStringLiteral("📊 Balance"),
                         QStringLiteral("Mira tus ventas agrupadas por día o por mes. Toca una barra para ver el "
                                        "detalle de ese período."),
                         this));

    auto* modos = new QHBoxLayout;
    modos->setSpacing(8);
    m_dia = button(QStringLiteral("Por día"), "choice", this);
    m_dia->setObjectName(QStringLiteral("porDiaButton"));
    m_mes = button(QStringLiteral("Por mes"), "choice", this);
    m_mes->setObjectName(QStringLiteral("porMesButton"));
    modos->addWidget(m_dia);
    modos->addWidget(m_mes);
    modos->addStretch();
    box->addLayout(modos);
    // Both clicks go through setModo, which ignores the mode already shown.
    connect(m_dia, &QPushButton::clicked, this, [this] { setModo(BalanceState::Modo::Dia); });
    connect(m_mes, &QPushButton::clicked, this, [this] { setModo(BalanceState::Modo::Mes); });

    // "Período: " and the label in bold, read as one phrase: one size, the label in the text colour.
    auto* periodo = new QHBoxLayout;
    periodo->setSpacing(0);
    periodo->addWidget(label(QStringLiteral("Período: "), "body", this));
    m_periodo = label(QString(), "strong", this);
    m_periodo->setObjectName(QStringLiteral("periodoLabel"));
    periodo->addWidget(m_periodo);
    periodo->addStretch();
    // Its text is set by rebuild, naming the day or the month.
    m_imprimir = button(QString(), "secondary", this);
    m_imprimir->setObjectName(QStringLiteral("imprimirButton"));
    periodo->addWidget(m_imprimir);
    periodo->addSpacing(8);
    auto* excel = button(QStringLiteral("Exportar Excel"), "secondary", this);
    excel->setObjectName(QStringLiteral("excelButton"));
    excel->setToolTip(QStringLiteral("Guardar una hoja de cálculo con los períodos de la lista"));
    periodo->addWidget(excel);
    box->addLayout(periodo);
    connect(m_imprimir, &QPushButton::clicked, this, &Balance::imprimir);
    connect(excel, &QPushButton::clicked, this, &Balance::exportarExcel);

    m_tiles = new KpiTiles(narrow, this);
    box->addWidget(m_tiles);

    auto* list = new Card(this);
    list->setObjectName(QStringLiteral("periodosCard"));
    m_rowsTitle = label(QString(), "h2", list);
    list->body()->addWidget(m_rowsTitle);
    m_scroll = new QScrollArea(list);
    m_scroll->setObjectName(QStringLiteral("periodosScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport's content widget is made transparent too, so the card's background shows
    // through.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Built over m_state; setWidget gives the scroll area ownership of it. rebuild must build the
    // state before m_rows->refresh.
    m_rows = new PeriodRows(m_state);
    m_scroll->setWidget(m_rows);
    list->body()->addWidget(m_scroll);
    connect(m_rows, &PeriodRows::elegido, this, &Balance::elegir);

    auto* metodos = new Card(this);
    metodos->setObjectName(QStringLiteral("metodosCard"));
    metodos->body()->addWidget(label(QStringLiteral("Por método de pago"), "h2", metodos));
    m_metodos = new Filas(metodos);
    m_metodos->setObjectName(QStringLiteral("metodosFilas"));
    metodos->body()->addWidget(m_metodos);

    auto* comandas = new Card(this);
    comandas->setObjectName(QStringLiteral("comandasCard"));
    comandas->body()->addWidget(label(QStringLiteral("Comandas del período"), "h2", comandas));
    m_comandas = new Filas(comandas);
    m_comandas->setObjectName(QStringLiteral("comandasFilas"));
    comandas->body()->addWidget(m_comandas);

    // Narrow stacks the cards; wide puts the list in the left half and the other two, top-aligned,
    // in the right half.
    if (narrow) {
        box->addWidget(list);
        box->addWidget(metodos);
        box->addWidget(comandas);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        row->addWidget(list, 1, Qt::AlignTop);
        auto* right = new QVBoxLayout;
        right->setSpacing(14);
        right->addWidget(metodos);
        right->addWidget(comandas);
        right->addStretch();
        row->addLayout(right, 1);
        box->addLayout(row);
    }
    box->addStretch();
    // Called last, once every widget it fills exists.
    rebuild();
}

void Balance::setModo(BalanceState::Modo modo)
{
    // Choosing the mode already shown rebuilds nothing and keeps the scroll position.
    if (modo == m_state.modo())
        return;
    m_state.setModo(modo);
    rebuild();
    // After a mode change the list goes back to its top.
    m_scroll->ensureVisible(0, 0);
}

void Balance::elegir(int key)
{
    // No rebuild: only the parts that depend on the chosen period change.
    m_state.elegir(key);
    refreshChosen();
}

void Balance::imprimir()
{
    m_print.imprimirBalance(m_state.imprimible());
}

QString Balance::exportarExcel()
{
    Libro libro;
    libro.hojas.append(balanceHoja(m_state));
    // The file is named after the mode; the result is whatever the export returns.
    return kelu::exportarExcel(this, m_noticeHost, libro, balanceXlsxName(m_state.modo()));
}

void Balance::rebuild()
{
    // Reads the current sales, returns, time and end of day at each call, so the periods reflect
    // the data at this moment.
    m_state.build(m_data.ventas.value(), m_data.devoluciones.value(), Clock::now(), m_data.finDia());
    const bool dia = m_state.modo() == BalanceState::Modo::Dia;
    m_dia->setProperty("chosen", dia);
    m_mes->setProperty("chosen", !dia);
    // The stylesheet reads "chosen" only when repolished, so without this the buttons keep their
    // old look.
    repolish(m_dia);
    repolish(m_mes);
    m_imprimir->setText(QStringLiteral("🖨️ Imprimir ") + (dia ? QStringLiteral("día") : QStringLiteral("mes")));
    m_rowsTitle->setText(QStringLiteral("Ventas por ") + (dia ? QStringLiteral("día") : QStringLiteral("mes")));
    m_rows->refresh();
    m_scroll->setVisible(m_rows->rowCount() > 0);
    // n rows get n × ROW_HEIGHT, at least one row's height and at most 520; with no rows the list
    // is hidden.
    m_scroll->setFixedHeight(std::clamp(m_rows->rowCount() * PeriodRows::ROW_HEIGHT, PeriodRows::ROW_HEIGHT,
                                        LIST_MAX_HEIGHT));
    refreshChosen();
}

void Balance::refreshChosen()
{
    // Theme colours are read at each refresh, so a changed theme shows from the next one.
    const Tokens& t = Theme::current();
    const Periodo& p = m_state.actual();
    m_periodo->setText(m_state.actualLabel());

    QList<Tile> tiles;
    // Bolívares are the dollar total times BCV(): a total of 10 at a rate of 40 shows Bs 400.
    tiles.append(Tile{QStringLiteral("Ventas"), QStringLiteral("$") + fmt(p.total), colors::CORAL,
                      QStringLiteral("Bs ") + fmt(p.total * BCV()) + QStringLiteral(" · ") + QString::number(p.count) +
                          QStringLiteral(" comandas"),
                      std::nullopt, true});
    tiles.append(Tile{QStringLiteral("Costo ingredientes"), QStringLiteral("$") + fmt(p.costo), t.warm,
                      QString::number(m_state.costoPct()) + QStringLiteral("% de ventas"), std::nullopt, true});
    // The returns tile appears only when the period has returns.
    if (p.devol > 0)
        tiles.append(Tile{QStringLiteral("Devoluciones"), QStringLiteral("−$") + fmt(p.devol), colors::RED,
                          QStringLiteral("pérdida (ya preparado)"), std::nullopt, true});
    // Profit is green at zero or more and red below zero.
    tiles.append(Tile{QStringLiteral("Ganancia"), QStringLiteral("$") + fmt(p.ganancia()),
                      p.ganancia() >= 0 ? t.green : colors::RED,
                      QString::number(m_state.margenPct()) + QStringLiteral("% margen"), std::nullopt, true});
    m_tiles->setTiles(tiles);

    QList<Fila> metodos;
    for (const auto& m : m_state.porMetodo()) {
        const PayMethod* pm = payMethod(m.key);
        const QColor c(QLatin1String(pm->color));
        Fila f = fila(m.name, QStringLiteral("$") + fmt(m.monto));
        f.square = c;
        // The share as a fraction of the bar: 25% fills a quarter.
        f.bar = m.pct / 100.0;
        f.barColor = c;
        f.icon = QString::fromLatin1(pm->icon);
        f.valueNote = QString::number(m.pct) + QLatin1Char('%');
        metodos.append(f);
    }
    m_metodos->setFilas(metodos, QStringLiteral("Sin ventas en este período."));

    QList<Fila> comandas;
    for (const Venta* v : m_state.recientes()) {
        const PayMethod* pm = payMethod(v->method);
        Fila f = fila(itemsText(*v), QStringLiteral("$") + fmt(v->total));
        // A sale whose method is not found gets no square and no icon; an empty origin shows a
        // dash.
        if (pm)
            f.square = QColor(QLatin1String(pm->color));
        f.icon = pm ? QString::fromLatin1(pm->icon) : QString();
        f.sub = v->origen.isEmpty() ? QStringLiteral("—") : v->origen;
        comandas.append(f);
    }
    m_comandas->setFilas(comandas, QStringLiteral("Nada aquí todavía."));
    // Repaints the period rows so they follow the chosen period.
    m_rows->update();
}

} // namespace kelu
