/*
 * Drives the reports and balance screens inside the running app from the fixture. Each test puts
 * sales, returns, purchases or dishes into the app data, opens the lock and goes to a screen. It
 * then types, clicks and reads widgets found by object name, along with the saved store, exported
 * files and printed documents. init fixes the Clock at 10:00 on 15 March 2025 before start, so
 * month names, the six-month range and day labels stay stable, and cleanup stops the app before
 * restoring the system clock. Exports go to temp-folder paths set with setNextCsvPath and
 * setNextExcelPath, and printing goes to a collecting backend.
 */
#include "../app_fixture.h"
#include "model/clock.h"
#include "money_fixture.h"
#include "store/key_catalog.h"
#include "ui/frame/theme.h"
#include "ui/reports/balance.h"
#include "ui/reports/charts.h"
#include "ui/reports/exportar_excel.h"
#include "ui/reports/period_rows.h"
#include "ui/reports/report_views.h"
#include "ui/reports/reportes.h"
#include "ui/reports/seccion_metas.h"
#include "ui/print/print_service.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace kelu;

class TstMoneyScreens : public QObject, public AppFixture
{
    Q_OBJECT

    ReportesComida* reportes()
    {
        // The lock must be open first, as the locked slot shows. processEvents lets the new screen
        // lay out, and the cast yields null if another screen came up.
        m_app->lock().open();
        m_app->go(QStringLiteral("reportes"));
        QCoreApplication::processEvents(); // laid out, as the owner sees it before clicking
        return qobject_cast<ReportesComida*>(m_app->screenWidget());
    }
    Balance* balance()
    {
        m_app->lock().open();
        m_app->go(QStringLiteral("balance"));
        QCoreApplication::processEvents();
        return qobject_cast<Balance*>(m_app->screenWidget());
    }
    QString text(const char* name) { return find<QLabel>(QString::fromLatin1(name))->text(); }
    bool shown(const char* name) { return find<QWidget>(QString::fromLatin1(name))->isVisible(); }
    void click(const char* name)
    {
        auto* b = find<QPushButton>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Selecting all before typing makes the new text replace the old. An empty string is typed as
    // a Backspace over the selection, which clears the box.
    void type(const char* name, const QString& t)
    {
        auto* e = find<QLineEdit>(QString::fromLatin1(name));
        e->setFocus();
        e->selectAll();
        if (t.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, t);
    }

private slots:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(10, 0)).toMSecsSinceEpoch());
        start();
    }
    void cleanup()
    {
        stop();
        Clock::useSystem();
    }

    void locked()
    {
        // Without opening the lock, going to either screen does not bring it up.
        m_app->go(QStringLiteral("reportes"));
        QVERIFY(!qobject_cast<ReportesComida*>(m_app->screenWidget()));
        m_app->go(QStringLiteral("balance"));
        QVERIFY(!qobject_cast<Balance*>(m_app->screenWidget()));
    }

    void emptyReport()
    {
        auto* r = reportes();
        QVERIFY(r);
        // The default range is six months, and the first tile names the current month, Mar, from
        // the fixed clock.
        QCOMPARE(r->range(), 6);
        const auto tiles = find<KpiTiles>(QStringLiteral("kpiTiles"))->tiles();
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(tiles[0].label, QStringLiteral("💰 Ganancia neta (Mar)"));
        QCOMPARE(tiles[0].value, QStringLiteral("$0.00"));
        QCOMPARE(tiles[1].value, QStringLiteral("+$0.00"));
        for (const auto& t : tiles)
            QVERIFY(!t.badge);
        QCOMPARE(text("composicionLabel"), QStringLiteral("Aún no hay ventas este mes. Cuando cobres comandas verás "
                                                          "aquí a dónde va cada dólar."));
        QCOMPARE(find<Filas>(QStringLiteral("metodosFilas"))->empty(), QStringLiteral("Sin ventas registradas este mes."));
        QVERIFY(find<Filas>(QStringLiteral("metodosFilas"))->filas().isEmpty());
        QCOMPARE(find<Filas>(QStringLiteral("topFilas"))->empty(), QStringLiteral("Aún no hay ventas este mes."));
        QStringList salud;
        for (const auto& f : find<Filas>(QStringLiteral("saludFilas"))->filas())
            salud << f.value;
        // With no data each health row reads zero, the no-margin message and the goal hint show,
        // and the margin box stays empty.
        QCOMPARE(salud, (QStringList{"0%", "0%", "0%", "0", "$0.00"}));
        QVERIFY(shown("sinMargenLabel"));
        QVERIFY(shown("metaHintLabel"));
        QCOMPARE(find<QLineEdit>(QStringLiteral("margenEdit"))->text(), QString());
    }

    // In the light theme the chosen range and the daily goal kept the dark theme's coral.
    void lightThemeAccent()
    {
        // Switches to the light theme if needed. The two themes must differ in accent for the
        // colour check to mean anything.
        if (!m_app->data().lightTheme())
            m_app->toggleTheme();
        const QColor accent = Theme::tokens(true).accent;
        QVERIFY(accent != Theme::tokens(false).accent);
        reportes();
        auto* chosen = find<QPushButton>(QStringLiteral("rango6Button"));
        QVERIFY(chosen->property("chosen").toBool());
        // The chosen range button and the daily goal label must take the light accent.
        // ensurePolished applies the style before the palette is read.
        QCOMPARE(chosen->palette().color(QPalette::ButtonText), accent);
        auto* meta = find<QLabel>(QStringLiteral("metaDiariaLabel"));
        meta->ensurePolished();
        QCOMPARE(meta->palette().color(QPalette::WindowText), accent);
        m_app->toggleTheme();
    }

    void csvExport()
    {
        auto* r = reportes();
        const QString path = m_tmp.filePath(QStringLiteral("KELU-comida-reportes-6meses.csv"));
        {
            // A file already at the export path must be replaced whole, not appended to.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older file");
        }
        ReportesComida::setNextCsvPath(path);
        click("csvButton");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Six month rows, October to March, all zero with no data, and no newline after the last
        // row.
        QCOMPARE(bytes, QByteArray("Mes,Ventas USD,Food cost USD,Gastos local USD,Compras ingredientes USD,Ganancia neta "
                                   "USD,Entro USD,Salio USD\n"
                                   "Oct,0,0,0,0,0,0,0\nNov,0,0,0,0,0,0,0\nDic,0,0,0,0,0,0,0\n"
                                   "Ene,0,0,0,0,0,0,0\nFeb,0,0,0,0,0,0,0\nMar,0,0,0,0,0,0,0"));
        // Nothing is left beside it.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".csv")).size(), 1);
        // A folder that cannot be written to: nothing happens, nothing is said.
        ReportesComida::setNextCsvPath(m_tmp.filePath(QStringLiteral("no/existe/x.csv")));
        // exportarCsv is called directly here. With a missing folder it leaves no file and shows
        // nothing.
        r->exportarCsv();
        QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("no/existe/x.csv"))));
    }

    void excelExport_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<int>("row"); // of the first sheet: a cell with 31.939999999999998 or 21.84 sold
        QTest::addColumn<int>("col");
        QTest::addColumn<double>("value");
        QTest::addRow("reports") << "reportes" << QStringList{"Meses", "Recaudación por método", "Lo que más deja"}
                                 << 8 << 1 << 31.94;
        QTest::addRow("balance") << "balance" << QStringList{"Balance por día"} << 3 << 2 << 21.84;
    }
    // "Exportar Excel" saves the workbook where the file chooser said and tells where; a folder that
    // cannot be written to gets the reason, and no file.
    void excelExport()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, sheets);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(double, value);
        m_app->data().ventas.set({venta(at(2025, 3, 10), 10.1), venta(at(2025, 3, 12), 21.84)});
        // The conditional only opens the chosen screen. The cast gives both branches the QWidget*
        // type.
        screen == QStringLiteral("reportes") ? static_cast<QWidget*>(reportes()) : balance();
        // The file name carries a space and an ñ, so paths with such characters must work.
        const QString path = m_tmp.filePath(screen + QStringLiteral(" ñ.xlsx"));
        setNextExcelPath(path);
        click("excelButton");
        QVERIFY(QFileInfo(path).isFile());
        // The notice label can appear after the click returns, so QTRY waits for it. It shows the
        // path in native form.
        QTRY_VERIFY(find<QLabel>(QStringLiteral("excelNoticeLabel")));
        QCOMPARE(find<QLabel>(QStringLiteral("excelNoticeLabel"))->text(),
                 QStringLiteral("Excel guardado en ") + QDir::toNativeSeparators(path));
        {
            // READ_XLSX loads the saved workbook into read, with the sheet names in order and the
            // first sheet's cells.
            READ_XLSX(read, path);
            QCOMPARE(xlsx_reader::names(read), sheets);
            QCOMPARE(xlsx_reader::cell(read.first().toObject(), row, col)["v"].toDouble(), value);
        }

        const QString missing = m_tmp.filePath(QStringLiteral("no/existe/x.xlsx"));
        setNextExcelPath(missing);
        click("excelButton");
        QVERIFY(!QFile::exists(missing));
        QTRY_VERIFY(find<QLabel>(QStringLiteral("excelNoticeLabel")) &&
                    find<QLabel>(QStringLiteral("excelNoticeLabel"))->text().startsWith(
                        QStringLiteral("No se pudo guardar x.xlsx: no se puede escribir en la carpeta ")));
        // The failure notice names the file and the reason and carries the error role, and no file
        // is left at the path.
        QCOMPARE(find<QLabel>(QStringLiteral("excelNoticeLabel"))->property("role").toString(), QStringLiteral("error"));
    }

    void reportWithSales()
    {
        auto& d = m_app->data();
        d.platos.set({plato(1, "Arepa", 3), plato(2, "Pabellón", 8)});
        // March has one sale of 1000 at cost 300 and a 200 running-cost purchase, and February has
        // 200 at cost 100. The June 2024 sale lies outside six months but inside twelve.
        d.ventas.set({venta(at(2025, 3, 10), 1000, 300, "pm", {linea("Arepa", 4), linea("Pabellón", 1)}),
                      venta(at(2025, 2, 10), 200, 100, "zelle"), venta(at(2024, 6, 10), 500, 400, "zelle")});
        d.compras.set({compra(at(2025, 3, 11), "funcionamiento", 200)});
        auto* r = reportes();
        const auto tiles = find<KpiTiles>(QStringLiteral("kpiTiles"))->tiles();
        // March net profit is 1000 − 300 − 200 = 500. Against February's 200 − 100 = 100, that is
        // a rise of 400%.
        QCOMPARE(tiles[0].value, QStringLiteral("$500.00"));
        QCOMPARE(*tiles[0].badge, QStringLiteral("▲ +400%"));
        // One paid order takes the singular wording.
        QCOMPARE(tiles[2].small, QStringLiteral("1 comanda cobrada"));
        QVERIFY(!tiles[3].badge);
        QVERIFY(!shown("composicionLabel"));
        const auto comp = find<Filas>(QStringLiteral("composicionFilas"))->filas();
        // The last composition row gives the margin 500 / 1000 = 50%, and cost rows use a true
        // minus sign.
        QCOMPARE(comp.last().name, QStringLiteral("Ganancia neta · margen 50%"));
        QCOMPARE(comp[1].value, QStringLiteral("−$300.00"));
        QCOMPARE(text("composicionSubLabel"), QStringLiteral("Mar · sobre $1.000.00 vendidos"));
        const auto top = find<Filas>(QStringLiteral("topFilas"))->filas();
        // A dish's value is its price times the count sold: 4 arepas at 3 make 12. A single
        // Pabellón takes the singular "vendido".
        QCOMPARE(top[0].name, QStringLiteral("Arepa"));
        QCOMPARE(top[0].note, QStringLiteral(" · 4 vendidos"));
        QCOMPARE(top[0].value, QStringLiteral("$12.00"));
        QCOMPARE(top[1].note, QStringLiteral(" · 1 vendido"));
        QCOMPARE(top[1].barOpacity, 0.86);

        // The range reaches the goals section: the real margin over 6 months, then over 12.
        QCOMPARE(find<QLineEdit>(QStringLiteral("margenEdit"))->text(), QStringLiteral("67")); // 1200 sold, 400 cost
        // Over twelve months June's 500 at cost 400 joins in: 1700 sold against 800 cost is 52.9%,
        // shown as 53.
        click("rango12Button");
        QCOMPARE(r->range(), 12);
        QVERIFY(find<QPushButton>(QStringLiteral("rango12Button"))->property("chosen").toBool());
        QCOMPARE(r->metas()->state().in.ventasPeriodo, 1700.0);
        QCOMPARE(find<QLineEdit>(QStringLiteral("margenEdit"))->text(), QStringLiteral("53"));

        // A loss this month.
        d.compras.set({compra(at(2025, 3, 11), "funcionamiento", 900)});
        // Back on six months the 900 purchase is reflected: 1000 − 300 − 900 = −200, which is −20%
        // of sales.
        click("rango6Button");
        QCOMPARE(text("composicionLabel"), QStringLiteral("Este mes los costos y gastos superaron la ganancia. Revisa "
                                                          "el flujo de caja arriba."));
        QCOMPARE(find<Filas>(QStringLiteral("saludFilas"))->filas()[0].value, QStringLiteral("-20%"));
    }

    void hoverTips()
    {
        m_app->data().ventas.set({venta(at(2025, 3, 10), 120), venta(at(2025, 3, 14), 40)});
        reportes();
        auto* flujo = find<FlujoChart>(QStringLiteral("flujoChart"));
        // A real window size and a short wait give the charts their geometry before bars are
        // measured.
        flujo->window()->resize(1280, 800);
        QTest::qWait(10);
        // Index 5 is March, the last of six months. true asks for the income bar and false for the
        // outgoing one, and March took in 120 + 40 = 160.
        const QRectF bar = flujo->barRect(5, true);
        QTest::mouseMove(flujo, bar.center().toPoint());
        QTRY_COMPARE(flujo->tip(), QStringLiteral("Mar · Entró $160.00"));
        QCOMPARE(flujo->tipAt(flujo->barRect(5, false).center()), QStringLiteral("Mar · Salió $0.00"));
        QVERIFY(flujo->barRect(0, true).height() >= 2); // an empty month shows a sliver
        auto* neta = find<NetaChart>(QStringLiteral("netaChart"));
        // Index 4 is February, which has no sales, yet its net bar keeps a visible height.
        QCOMPARE(neta->tipAt(neta->barRect(4).center()), QStringLiteral("Feb · Ganancia neta $0.00"));
        QVERIFY(neta->barRect(4).height() >= 2);
        auto* diaria = find<DiariaChart>(QStringLiteral("diariaChart"));
        // pointOf(8) lands on 10 March and pointOf(13) on today. A tip at a point's x but at half
        // the chart's height still names that day.
        QCOMPARE(diaria->tipAt(diaria->pointOf(8)), QStringLiteral("10/3 · $120.00"));
        QCOMPARE(diaria->tipAt(QPointF(diaria->pointOf(13).x(), diaria->height() / 2.0)), QStringLiteral("15/3 · $0.00"));
    }

    void fixedCosts()
    {
        QVERIFY(!m_p->store().text(keys::gastosfijos)); // nothing reads them at start
        reportes();
        // Opening the reports writes an empty list under the fixed-costs key.
        QCOMPARE(m_p->store().text(keys::gastosfijos).value_or(std::string()), std::string("[]"));
        type("fijoDescEdit", QStringLiteral("  Alquiler del local "));
        type("fijoMontoEdit", QStringLiteral("800"));
        // The description is trimmed when stored.
        click("agregarFijoButton");
        type("fijoDescEdit", QStringLiteral("Sueldos"));
        type("fijoMontoEdit", QStringLiteral("0"));
        click("agregarFijoButton"); // not a positive amount: nothing
        // A refused amount leaves the description box as typed.
        QCOMPARE(find<QLineEdit>(QStringLiteral("fijoDescEdit"))->text(), QStringLiteral("Sueldos"));
        type("fijoMontoEdit", QStringLiteral("400"));
        Clock::advance(60000); // ids are the creation time
        click("agregarFijoButton");
        const auto& fijos = m_app->data().gastosFijos();
        QCOMPARE(fijos.size(), 2u);
        QCOMPARE(fijos[0]->desc, QStringLiteral("Alquiler del local"));
        // The two amounts total 1200, and the stored JSON holds the new description.
        QCOMPARE(text("totalFijosLabel"), QStringLiteral("Total: $1.200.00/mes"));
        QVERIFY(m_p->store().text(keys::gastosfijos)->find("Alquiler del local") != std::string::npos);

        // The break-even with a typed margin.
        type("margenEdit", QStringLiteral("40"));
        // With a typed margin the real-margin button appears, showing a dash because there are no
        // sales.
        QVERIFY(shown("usarRealButton"));
        QCOMPARE(find<QPushButton>(QStringLiteral("usarRealButton"))->text(), QStringLiteral("usar real (—%)"));
        // Break-even is 1200 / 0.40 = 3000, with nothing sold yet this month.
        QCOMPARE(text("peLabel"), QStringLiteral("$3.000.00"));
        QCOMPARE(text("progresoLabel"), QStringLiteral("Llevas $0.00 este mes · te faltan $3.000.00"));
        QCOMPARE(m_app->data().openFinanzas().margenManual.value_or(QString()), QStringLiteral("40"));
        type("metaEdit", QStringLiteral("600"));
        // Sales needed are (1200 + 600) / 0.40 = 4500.
        QCOMPARE(text("ventasNecLabel"), QStringLiteral("$4.500.00"));
        QCOMPARE(text("metaDiariaLabel"), QStringLiteral("$145.16")); // March has 31 days
        // A 0 margin swaps the figures for the red message and hides the break-even, the goal hint
        // and the sales needed.
        type("margenEdit", QStringLiteral("0"));
        QVERIFY(shown("margenMaloLabel"));
        QVERIFY(!shown("peLabel"));
        QVERIFY(!shown("metaHintLabel"));
        QVERIFY(!shown("ventasNecLabel"));
        // Going back to the real margin drops the typed one. With no sales the no-margin message
        // returns.
        click("usarRealButton");
        QVERIFY(!m_app->data().openFinanzas().margenManual.has_value());
        QVERIFY(shown("sinMargenLabel"));

        // Removing asks first; "No" keeps it.
        auto xs = all<QPushButton>(QStringLiteral("quitarFijoButton"));
        // Each fixed cost has its own remove button.
        QCOMPARE(xs.size(), 2);
        QTest::mouseClick(xs[0], Qt::LeftButton);
        // The confirmation buttons appear after the click returns, so QTRY waits for them, and
        // after No it waits for them to go.
        QTRY_VERIFY(find<QPushButton>(QStringLiteral("noQuitarButton")));
        click("noQuitarButton");
        QCOMPARE(m_app->data().gastosFijos().size(), 2u);
        QTRY_VERIFY(!find<QPushButton>(QStringLiteral("noQuitarButton")));
        QTest::mouseClick(all<QPushButton>(QStringLiteral("quitarFijoButton"))[0], Qt::LeftButton);
        QTRY_VERIFY(find<QPushButton>(QStringLiteral("siQuitarButton")));
        // Yes removes the first entry, Alquiler del local, leaving Sueldos.
        click("siQuitarButton");
        QCOMPARE(m_app->data().gastosFijos().size(), 1u);
        QCOMPARE(m_app->data().gastosFijos()[0]->desc, QStringLiteral("Sueldos"));
    }

    void thresholds()
    {
        reportes();
        QCOMPARE(find<QLineEdit>(QStringLiteral("amarilloEdit"))->text(), QStringLiteral("55"));
        type("amarilloEdit", QStringLiteral("50"));
        // Emptying the green box stores 0. The legend shows the values as stored, 50 then 0,
        // without reordering them.
        type("verdeEdit", QString());
        QCOMPARE(text("leyendaLabel"), QStringLiteral("Bajo 50% = 🔴 · 50–0% = 🟡 · sobre 0% = 🟢"));
        const FinCfg f = m_app->data().openFinanzas();
        QCOMPARE(f.amarillo, 50.0);
        QCOMPARE(f.verde, 0.0);
    }

    void goalBoxesTakeAnyTextAndMarkNothing()
    {
        reportes();
        // Every goal-section box gets the same unreadable text through the type helper.
        for (const char* name : {"fijoMontoEdit", "margenEdit", "metaEdit", "amarilloEdit", "verdeEdit"}) {
            type(name, QStringLiteral("abc"));
            auto* e = find<QLineEdit>(QString::fromLatin1(name));
            QCOMPARE(e->text(), QStringLiteral("abc")); // nothing refused as typed
            QVERIFY2(!e->property("invalid").toBool(), name); // nor marked
        }
        // The margin box stores its text; read as a number it is none, so the red message shows.
        QCOMPARE(m_app->data().openFinanzas().margenManual.value_or(QString()), QStringLiteral("abc"));
        QVERIFY(shown("margenMaloLabel"));
        QVERIFY(!shown("ventasNecLabel"));
        // An unreadable threshold stores 0.
        QCOMPARE(m_app->data().openFinanzas().amarillo, 0.0);
        QCOMPARE(m_app->data().openFinanzas().verde, 0.0);
        // An unreadable amount adds nothing and says nothing.
        type("fijoDescEdit", QStringLiteral("Alquiler"));
        // The add is refused because the amount box still holds abc, and the description stays in
        // its box.
        click("agregarFijoButton");
        QVERIFY(m_app->data().gastosFijos().empty());
        QCOMPARE(find<QLineEdit>(QStringLiteral("fijoDescEdit"))->text(), QStringLiteral("Alquiler"));
    }

    void balanceEmpty()
    {
        QList<Documento> printed;
        // The print backend collects each Documento instead of printing, so its text can be read.
        m_app->print().setBackend([&printed](const Documento& d) { printed.append(d); });
        auto* b = balance();
        QVERIFY(b);
        QCOMPARE(text("periodoLabel"), QStringLiteral("—"));
        // Day mode is the default, so the print button names a day. With no data the period label
        // is a dash.
        QCOMPARE(find<QPushButton>(QStringLiteral("imprimirButton"))->text(), QStringLiteral("🖨️ Imprimir día"));
        QCOMPARE(find<Filas>(QStringLiteral("metodosFilas"))->empty(), QStringLiteral("Sin ventas en este período."));
        QCOMPARE(find<Filas>(QStringLiteral("comandasFilas"))->empty(), QStringLiteral("Nada aquí todavía."));
        // The period list has no rows and no text of its own: only its title.
        QStringList listTexts;
        // Only visible labels are collected, so the empty list must show its title alone.
        for (auto* l : find(QStringLiteral("periodosCard"))->findChildren<QLabel*>())
            if (l->isVisible())
                listTexts << l->text();
        QCOMPARE(listTexts, QStringList{QStringLiteral("Ventas por día")});
        const auto tiles = find<KpiTiles>(QStringLiteral("kpiTiles"))->tiles();
        // An empty balance has three tiles, reading 0% of sales and 0% margin.
        QCOMPARE(tiles.size(), 3);
        QCOMPARE(tiles[1].small, QStringLiteral("0% de ventas"));
        QCOMPARE(tiles[2].small, QStringLiteral("0% margen"));
        // Printing with no period still produces one document, and it carries the dash.
        click("imprimirButton");
        QTRY_COMPARE(printed.size(), 1);
        QVERIFY(printed[0].text().join(QLatin1Char('\n')).contains(QStringLiteral("—")));
    }

    void balanceChoosesAndPrints()
    {
        auto& d = m_app->data();
        d.ventas.set({venta(at(2025, 3, 15, 9), 10, 4, "pm", {linea("Arepa", 2)}),
                      venta(at(2025, 3, 14, 20), 5, 1, "zelle"), venta(at(2025, 2, 3, 12), 30, 10, "efectivo")});
        d.devoluciones.set({devolucion(at(2025, 3, 14, 21), 1.2)});
        QList<Documento> printed;
        m_app->print().setBackend([&printed](const Documento& doc) { printed.append(doc); });
        auto* b = balance();
        // Today, 15 March, has a sale, so it is the period shown first.
        QCOMPARE(text("periodoLabel"), QStringLiteral("Hoy"));
        // "Período: " and the label read as one phrase: the label bold, in the text colour, right after.
        auto* periodo = find<QLabel>(QStringLiteral("periodoLabel"));
        QVERIFY(periodo->font().weight() >= QFont::Bold);
        QCOMPARE(periodo->palette().color(QPalette::WindowText), Theme::current().text);
        QLabel* prefix = nullptr;
        for (auto* l : periodo->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->text().startsWith(QStringLiteral("Período")))
                prefix = l;
        QVERIFY(prefix);
        QCOMPARE(prefix->text(), QStringLiteral("Período: "));
        // The bold label must start within 2 pixels of the prefix's right edge.
        QVERIFY(periodo->x() - (prefix->x() + prefix->width()) <= 2);
        auto* rows = b->rows();
        QCOMPARE(rows->rowCount(), 3);
        // Clicking the second row chooses yesterday, which has the 5 sale at cost 1 and the 1.2
        // return.
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(1).center());
        QCOMPARE(text("periodoLabel"), QStringLiteral("Ayer"));
        const auto tiles = find<KpiTiles>(QStringLiteral("kpiTiles"))->tiles();
        // Four tiles show here, with a returns tile. The profit tile is 5 − 1 − 1.2 = 2.80.
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(tiles[2].label, QStringLiteral("Devoluciones"));
        QCOMPARE(tiles[2].value, QStringLiteral("−$1.20"));
        QCOMPARE(tiles[3].value, QStringLiteral("$2.80"));
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(2).center());
        QCOMPARE(text("periodoLabel"), QStringLiteral("Lun, 3 feb"));
        // The printed document follows the chosen period.
        click("imprimirButton");
        QTRY_COMPARE(printed.size(), 1);
        QVERIFY(printed[0].text().join(QLatin1Char('\n')).contains(QStringLiteral("Lun, 3 feb")));

        // By month there are March and February rows. The choice is dropped so March shows, the
        // print button names a month, and March's orders list newest first with their items.
        click("porMesButton");
        QCOMPARE(text("periodoLabel"), QStringLiteral("Marzo de 2025"));
        QCOMPARE(find<QPushButton>(QStringLiteral("imprimirButton"))->text(), QStringLiteral("🖨️ Imprimir mes"));
        QCOMPARE(rows->rowCount(), 2);
        const auto com = find<Filas>(QStringLiteral("comandasFilas"))->filas();
        QCOMPARE(com.size(), 2);
        QCOMPARE(com[0].name, QStringLiteral("2× Arepa"));
        QCOMPARE(com[0].sub, QStringLiteral("Mesa 1"));
    }

    void balanceDrawsOnlyVisibleRows()
    {
        Lista<Venta> ventas;
        for (int i = 0; i < 400; ++i)
            ventas.push_back(venta(at(2025, 3, 15) - i * 86400000.0, 10 + i % 7));
        m_app->data().ventas.set(ventas);
        auto* b = balance();
        auto* rows = b->rows();
        QCOMPARE(rows->rowCount(), 400);
        // A forced repaint must paint some rows but fewer than 20, only those in view.
        rows->repaint();
        QVERIFY(rows->paintedRows() > 0);
        QVERIFY(rows->paintedRows() < 20);
    }
};

// QTEST_MAIN creates a widget-capable application, which these screens need.
QTEST_MAIN(TstMoneyScreens)
#include "tst_money_screens.moc"
