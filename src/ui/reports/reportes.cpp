/*
 * Builds the food reports screen: a header with range and export buttons, KPI tiles, chart and
 * list cards in pairs, and the goals section. setRange recomputes ReporteFiguras from the app's
 * sales, purchases and dishes for 6 or 12 months. refresh then pushes those figures into every
 * view, finishing with the goals section's inputs. The CSV and Excel exports use the last computed
 * figures. g_nextCsvPath lets a preset path skip the save dialog for one CSV export.
 */
#include "reportes.h"

#include "archivo.h"
#include "exportar_excel.h"
#include "charts.h"
#include "model/bcv.h"
#include "model/conteo.h"
#include "model/catalogs.h"
#include "model/clock.h"
#include "model/dia_negocio.h"
#include "model/money.h"
#include "report_views.h"
#include "reporte_libro.h"
#include "seccion_metas.h"
#include "ui/frame/app_data.h"
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"
#include "ui/reports/finance.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

namespace kelu {

namespace {

// One path shared by every screen; exportarCsv uses it for the next export and clears it.
QString g_nextCsvPath;

// A chart legend: a dot in each colour and its word.
class Leyenda : public QWidget
{
public:
    // Colours are kept as functions, so each paint reads the current theme.
    Leyenda(QList<std::pair<QString, std::function<QColor()>>> items, QWidget* parent)
        : QWidget(parent), m_items(std::move(items))
    {
        setFixedHeight(20);
        double w = 0;
        const QFontMetricsF fm(paint::bodyFont(12, QFont::DemiBold));
        // Each item takes 14 px for its dot, then its word, then 14 px of space; the width is
        // fixed so the card header keeps the legend whole.
        for (const auto& it : m_items)
            w += 14 + fm.horizontalAdvance(it.first) + 14;
        setFixedWidth(static_cast<int>(std::ceil(w)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(paint::bodyFont(12, QFont::DemiBold));
        const QFontMetricsF fm(p.font());
        double x = 0;
        for (const auto& it : m_items) {
            p.setPen(Qt::NoPen);
            // The colour is fetched on every paint, so a theme change shows without rebuilding the
            // legend.
            p.setBrush(it.second());
            p.drawRoundedRect(QRectF(x, 5, 10, 10), 3, 3);
            x += 14;
            p.setPen(Theme::current().text2);
            const double tw = fm.horizontalAdvance(it.first);
            p.drawText(QRectF(x, 0, tw + 2, 20), Qt::AlignLeft | Qt::AlignVCenter, it.first);
            x += tw + 14;
        }
    }

private:
    QList<std::pair<QString, std::function<QColor()>>> m_items;
};

QColor green()
{
    return Theme::current().green;
}

Card* chartCard(const QString& title, QLabel* sub, Leyenda* leyenda, QWidget* content, const QString& name,
                QWidget* parent)
{
    // Every widget passed in is reparented to the card, so the card owns it from then on.
    auto* card = new Card(parent);
    card->setObjectName(name);
    auto* head = new QHBoxLayout;
    head->addWidget(label(title, "h2", card));
    head->addStretch();
    if (leyenda) {
        leyenda->setParent(card);
        head->addWidget(leyenda);
    }
    card->body()->addLayout(head);
    if (sub) {
        sub->setParent(card);
        card->body()->addWidget(sub);
    }
    if (content) {
        content->setParent(card);
        card->body()->addSpacing(4);
        card->body()->addWidget(content);
    }
    card->body()->addStretch(); // beside a taller card, the space goes below
    return card;
}

// Two cards side by side when wide, one over the other when narrow.
void pair(QVBoxLayout* box, QWidget* a, QWidget* b, bool narrow)
{
    if (narrow) {
        box->addWidget(a);
        box->addWidget(b);
        return;
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    // A stretch of 1 each gives the two cards equal halves of the row.
    row->addWidget(a, 1);
    row->addWidget(b, 1);
    box->addLayout(row);
}

// pctText plus a percent sign.
QString pct(double v)
{
    return pctText(v) + QLatin1Char('%');
}

} // namespace

void ReportesComida::setNextCsvPath(const QString& path)
{
    // Applies only to the next CSV export, on every screen.
    g_nextCsvPath = path;
}

ReportesComida::ReportesComida(AppData& data, bool narrow, QWidget* noticeHost, QWidget* parent)
    : QWidget(parent), m_data(data), m_narrow(narrow), m_noticeHost(noticeHost)
{
    setObjectName(QStringLiteral("reportesScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new H(QStringLiteral("📈 Reportes"),
                          QStringLiteral("La salud financiera del restaurante: flujo de caja, ganancia mensual y "
                                         "tendencias."),
                          this),
                    1);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_r6 = button(QStringLiteral("6 meses"), "choice", this);
    m_r6->setObjectName(QStringLiteral("rango6Button"));
    m_r12 = button(QStringLiteral("12 meses"), "choice", this);
    m_r12->setObjectName(QStringLiteral("rango12Button"));
    auto* csv = button(QStringLiteral("⬇ CSV"), "secondary", this);
    csv->setObjectName(QStringLiteral("csvButton"));
    csv->setToolTip(QStringLiteral("Descargar los datos en Excel/CSV"));
    auto* excel = button(QStringLiteral("Exportar Excel"), "secondary", this);
    excel->setObjectName(QStringLiteral("excelButton"));
    excel->setToolTip(QStringLiteral("Guardar una hoja de cálculo con los meses, los métodos de pago y los platos"));
    actions->addWidget(m_r6);
    actions->addWidget(m_r12);
    actions->addWidget(csv);
    actions->addWidget(excel);
    // Narrow puts the actions on their own row under the title; wide puts them at the right of the
    // title.
    if (narrow) {
        box->addLayout(head);
        actions->addStretch();
        box->addLayout(actions);
    } else {
        head->addLayout(actions);
        box->addLayout(head);
    }
    connect(m_r6, &QPushButton::clicked, this, [this] { setRange(6); });
    connect(m_r12, &QPushButton::clicked, this, [this] { setRange(12); });
    connect(csv, &QPushButton::clicked, this, &ReportesComida::exportarCsv);
    connect(excel, &QPushButton::clicked, this, &ReportesComida::exportarExcel);

    m_tiles = new KpiTiles(narrow, this);
    box->addWidget(m_tiles);

    // Cash flow.
    auto* flujoSub = label(QStringLiteral("Dinero que <b>entró</b> (ventas cobradas) vs. dinero que <b>salió</b> "
                                          "(gastos + compras), por mes."),
                           "sub");
    flujoSub->setTextFormat(Qt::RichText);
    m_flujo = new FlujoChart;
    box->addWidget(chartCard(QStringLiteral("Flujo de caja"), flujoSub,
                             new Leyenda({{QStringLiteral("Entró"), green}, {QStringLiteral("Salió"), [] {
                                              return colors::RED;
                                          }}},
                                         nullptr),
                             m_flujo, QStringLiteral("flujoCard"), this));

    // Net profit and composition.
    auto* netaSub = label(QStringLiteral("Ventas − food cost − gastos = <b>ganancia neta</b>, por mes."), "sub");
    netaSub->setTextFormat(Qt::RichText);
    m_neta = new NetaChart;
    auto* netaCard = chartCard(QStringLiteral("Ganancia mensual"), netaSub,
                               new Leyenda({{QStringLiteral("Ganancia neta"), green}}, nullptr), m_neta,
                               QStringLiteral("netaCard"), this);
    m_compSub = label(QString(), "sub");
    m_compSub->setObjectName(QStringLiteral("composicionSubLabel"));
    m_compSub->setTextFormat(Qt::PlainText);
    auto* comp = new QWidget;
    auto* cb = new QVBoxLayout(comp);
    cb->setContentsMargins(0, 0, 0, 0);
    cb->setSpacing(10);
    m_compBar = new Composicion(comp);
    cb->addWidget(m_compBar);
    m_compFilas = new Filas(comp);
    m_compFilas->setObjectName(QStringLiteral("composicionFilas"));
    cb->addWidget(m_compFilas);
    m_compMsg = label(QString(), "body", comp);
    m_compMsg->setObjectName(QStringLiteral("composicionLabel"));
    cb->addWidget(m_compMsg);
    auto* compCard = chartCard(QStringLiteral("¿A dónde va cada $ de venta?"), m_compSub, nullptr, comp,
                               QStringLiteral("composicionCard"), this);
    // The net profit card and the composition card sit side by side when wide.
    pair(box, netaCard, compCard, narrow);

    // Daily sales and methods.
    m_diaria = new DiariaChart;
    auto* diariaCard =
        chartCard(QStringLiteral("Ventas por día"), label(QStringLiteral("Últimos 14 días · pasa el cursor sobre la línea"), "sub"),
                  nullptr, m_diaria, QStringLiteral("diariaCard"), this);
    m_metodos = new Filas;
    m_metodos->setObjectName(QStringLiteral("metodosFilas"));
    auto* metodosCard = chartCard(QStringLiteral("Recaudación por método"),
                                  label(QStringLiteral("Cómo te pagaron este mes"), "sub"), nullptr, m_metodos,
                                  QStringLiteral("metodosCard"), this);
    pair(box, diariaCard, metodosCard, narrow);

    // Top dishes and health.
    m_top = new Filas;
    m_top->setObjectName(QStringLiteral("topFilas"));
    auto* topCard = chartCard(QStringLiteral("Lo que más deja"),
                              label(QStringLiteral("Platos con más ingresos este mes"), "sub"), nullptr, m_top,
                              QStringLiteral("topCard"), this);
    m_salud = new Filas;
    m_salud->setObjectName(QStringLiteral("saludFilas"));
    auto* saludCard = chartCard(QStringLiteral("Resumen de salud"), label(QStringLiteral("Lectura rápida del negocio"), "sub"),
                                nullptr, m_salud, QStringLiteral("saludCard"), this);
    pair(box, topCard, saludCard, narrow);

    m_metas = new SeccionMetas(data, narrow, this);
    box->addWidget(m_metas);
    box->addStretch();

    // The screen opens on 6 months, which also fills every view for the first time.
    setRange(6);
}

void ReportesComida::setRange(int range)
{
    // Each call reads the app's current data and clock, so choosing a range also brings in new
    // sales.
    m_f = ReporteFiguras::compute(m_data.ventas.value(), m_data.compras.value(), m_data.platos.value(), range,
                                  Clock::now(), m_data.finDia());
    refresh();
}

void ReportesComida::refresh()
{
    const ReporteFiguras& f = m_f;
    const Tokens& t = Theme::current();
    // The chosen property only takes effect in the stylesheet after repolish.
    m_r6->setProperty("chosen", f.range == 6);
    m_r12->setProperty("chosen", f.range == 12);
    repolish(m_r6);
    repolish(m_r12);

    const MesBucket& cur = f.actual();
    const MesBucket& prev = f.anterior();
    // When the app has no positive exchange rate, BCV() supplies the one used for the Bs line and
    // the goals section.
    const double rate = m_data.bcv() > 0 ? m_data.bcv() : BCV();
    auto tile = [](QString label, QString value, QColor color, QString small, std::optional<Cambio> c) {
        Tile tl{std::move(label), std::move(value), std::move(color), std::move(small), std::nullopt, true};
        if (c) {
            tl.badge = c->badge();
            tl.sube = c->sube;
        }
        return tl;
    };
    // Last month's net flow, which the cash flow tile compares against this month's.
    const double flujoPrev = prev.entro() - prev.salio();
    m_tiles->setTiles({
        tile(QStringLiteral("💰 Ganancia neta (") + cur.label + QLatin1Char(')'), montoText(cur.neta()),
             cur.neta() >= 0 ? t.green : colors::RED, QStringLiteral("Bs ") + fmt(cur.neta() * rate),
             cambio(cur.neta(), prev.neta())),
        tile(QStringLiteral("💵 Flujo de caja neto"), flujoText(f.flujo()), f.flujo() >= 0 ? t.green : colors::RED,
             QStringLiteral("entró $") + fmt(cur.entro()) + QStringLiteral(" · salió $") + fmt(cur.salio()),
             cambio(f.flujo(), flujoPrev)),
        tile(QStringLiteral("🧾 Ventas del mes"), montoText(cur.ventas), QColor(),
             conteo(cur.nVentas, QStringLiteral("comanda cobrada"), QStringLiteral("comandas cobradas")),
             cambio(cur.ventas, prev.ventas)),
        tile(QStringLiteral("🎫 Ticket promedio"), montoText(f.ticket()), QColor(), QStringLiteral("por comanda"),
             std::nullopt),
    });

    m_flujo->setMeses(f.meses);
    m_neta->setMeses(f.meses);
    m_diaria->setDias(f.dias);

    // Composition.
    m_compSub->setText(cur.label + QStringLiteral(" · sobre $") + fmt(cur.ventas) + QStringLiteral(" vendidos"));
    // The bar and its rows need positive sales and a net profit of 0 or more; e.g. sales of 1000
    // with a food cost of 300 and expenses of 200 give shares of 0.3 and 0.2.
    if (cur.ventas > 0 && cur.neta() >= 0) {
        m_compBar->setBar(std::array<double, 3>{cur.foodCost / cur.ventas, cur.gastosFunc / cur.ventas,
                                                cur.neta() / cur.ventas});
        Fila ventas = fila(QStringLiteral("Ventas totales"), montoText(cur.ventas));
        Fila food = fila(QStringLiteral("Food cost (ingredientes)"), QStringLiteral("−$") + fmt(cur.foodCost));
        food.square = t.warm;
        Fila gastos = fila(QStringLiteral("Gastos del local"), QStringLiteral("−$") + fmt(cur.gastosFunc));
        gastos.square = colors::RED;
        Fila neta = fila(QStringLiteral("Ganancia neta · margen ") + pct(f.margenPct()), montoText(cur.neta()), t.green);
        neta.square = t.green;
        neta.rule = true;
        neta.strong = true;
        m_compFilas->setFilas({ventas, food, gastos, neta}, QString());
        m_compFilas->show();
        m_compMsg->hide();
    } else {
        // With no bar, the message says whether there were no sales or the costs exceeded the
        // sales.
        m_compBar->setBar(std::nullopt);
        m_compFilas->setFilas({}, QString());
        m_compFilas->hide();
        m_compMsg->setText(cur.ventas <= 0
                               ? QStringLiteral("Aún no hay ventas este mes. Cuando cobres comandas verás aquí a "
                                                "dónde va cada dólar.")
                               : QStringLiteral("Este mes los costos y gastos superaron la ganancia. Revisa el flujo "
                                                "de caja arriba."));
        m_compMsg->show();
    }

    // Methods.
    QList<Fila> metodos;
    for (const auto& m : f.metodos) {
        const PayMethod* pm = payMethod(m.key);
        const QColor c(QLatin1String(pm ? pm->color : "#888888"));
        const double first = f.metodos.first().monto;
        Fila row = fila(pm ? pm->name : m.key, montoText(m.monto));
        row.square = c;
        // Each bar is relative to the first method, e.g. 400 against 800 gives 0.5; a first amount
        // of 0 or less gives no bar.
        row.bar = first > 0 ? m.monto / first : 0;
        row.barColor = c;
        row.valueNote = QString::number(m.pct) + QLatin1Char('%');
        metodos.append(row);
    }
    m_metodos->setFilas(metodos, QStringLiteral("Sin ventas registradas este mes."));

    // Top dishes.
    QList<Fila> top;
    // The bars fade by rank, from full opacity down to 0.44.
    static const double OPACITY[5] = {1, 0.86, 0.72, 0.58, 0.44};
    for (int i = 0; i < f.top.size(); ++i) {
        const TopPlato& tp = f.top[i];
        const double first = f.top.first().valor;
        Fila row = fila(tp.name, montoText(tp.valor));
        row.note =
            QStringLiteral(" · ") + conteo(tp.unidades, QStringLiteral("vendido"), QStringLiteral("vendidos"));
        row.bar = first > 0 ? tp.valor / first : 0;
        row.barColor = t.accent;
        row.barOpacity = OPACITY[i];
        top.append(row);
    }
    m_top->setFilas(top, QStringLiteral("Aún no hay ventas este mes."));

    // Health.
    const QColor margenColor = f.margenPct() >= 0 ? t.green : colors::RED;
    m_salud->setFilas({fila(QStringLiteral("Margen de ganancia"), pct(f.margenPct()), margenColor),
                       fila(QStringLiteral("Food cost (ingredientes)"), pct(f.foodPct()), t.warm),
                       fila(QStringLiteral("Gastos del local vs ventas"), pct(f.gastosPct())),
                       fila(QStringLiteral("Meses seguidos en positivo"), QString::number(f.mesesPositivos()), t.green),
                       fila(QStringLiteral("Reserva sugerida (3 meses)"), montoText(f.reserva()))},
                      QString());

    MetasState::Entradas in;
    in.ventasPeriodo = f.ventasPeriodo();
    in.costoPeriodo = f.costoPeriodo();
    in.ventasMes = f.ventasMes();
    // The days in the current business month, set by the day's closing hour, divide the goal into
    // a daily figure.
    in.diasMes = hoyNegocio(m_data.finDia()).daysInMonth();
    in.bcv = rate;
    m_metas->setEntradas(in);
}

void ReportesComida::exportarCsv()
{
    const QString name = reporteCsvName(m_f.range);
    QString path = g_nextCsvPath;
    // Cleared before use, so the preset applies once even if the save is then cancelled.
    g_nextCsvPath.clear();
    if (path.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar CSV"), dir + QLatin1Char('/') + name,
                                            QStringLiteral("CSV (*.csv)"));
    }
    if (path.isEmpty())
        return;
    writeWhole(path, reporteCsv(m_f.meses).toUtf8()); // a failure is not reported
}

QString ReportesComida::exportarExcel()
{
    // The workbook and its name come from the last computed figures; the result is whatever
    // kelu::exportarExcel returns.
    return kelu::exportarExcel(this, m_noticeHost, reporteLibro(m_f), reporteXlsxName(m_f.range));
}

} // namespace kelu
