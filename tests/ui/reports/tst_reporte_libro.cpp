/*
 * Checks the spreadsheet exports of the reports screen by writing them into a temporary directory
 * and reading the files back. reportSheets computes ReporteFiguras over six months from fixed
 * sales, purchases and dishes, and expects three sheets: monthly figures, payments by method for
 * the current month, and dishes by income. balanceSheet builds a BalanceState by day and by month
 * from the same sales plus one return, and writes its single sheet. Both fix the time at NOW.
 * Cells are addressed by zero-based row and column, and data starts at row 3.
 */
#include "money_fixture.h"
#include "ui/reports/reporte_libro.h"
#include "xlsx_reader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

namespace {
// With this time the current month is March 2025, and the six-month window runs from October 2024
// to March 2025.
const QDateTime NOW(QDate(2025, 3, 15), QTime(10, 0));

// Two sales this month that add up to 31.939999999999998, one in December, and a return.
Lista<Venta> ventas()
{
    // The second number is the food cost: March adds 21.84 + 10.1 in sales and 6.5 + 4 in cost.
    return {venta(at(2025, 3, 12), 21.84, 6.5, "zelle", {linea("Arepa", 2)}),
            venta(at(2025, 3, 10), 10.1, 4, "pm", {linea("Pabellón", 1)}),
            venta(at(2024, 12, 5), 5, 1, "efectivo")};
}

// Collects the "v" value of column c as text, from row from to the last row, so that a whole data
// column can be compared in one go.
QStringList column(const QJsonObject& sheet, int c, int from)
{
    QStringList out;
    for (int r = from; r < xlsx_reader::rowCount(sheet); ++r)
        out << xlsx_reader::cell(sheet, r, c)["v"].toVariant().toString();
    return out;
}

} // namespace

class TstReporteLibro : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

  private slots:
    void reportSheets()
    {
        // The February ingredient purchase of 7.5 lands in February's row, and the March expense
        // of 3.333 in March's.
        const auto f = ReporteFiguras::compute(
            ventas(),
            {compra(at(2025, 3, 11), "funcionamiento", 3.333), compra(at(2025, 2, 1), "ingrediente", 7.5)},
            {plato(1, "Arepa", 3), plato(2, "Pabellón", 8)}, 6, NOW);
        const QString path = m_tmp.filePath(reporteXlsxName(6));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("KELU-comida-reportes-6meses.xlsx"));
        // An empty string back means the file was written.
        QCOMPARE(escribirXlsx(reporteLibro(f), path), QString());
        READ_XLSX(sheets, path);
        QCOMPARE(xlsx_reader::names(sheets),
                 (QStringList{"Meses", "Recaudación por método", "Lo que más deja"}));

        const QJsonObject meses = xlsx_reader::sheet(sheets, "Meses");
        QCOMPARE(xlsx_reader::cell(meses, 0, 0)["v"].toString(),
                 QStringLiteral("Cifras de los últimos 6 meses"));
        QCOMPARE(
            xlsx_reader::rowTexts(meses, 2),
            (QStringList{"Mes", "Ventas USD", "Food cost USD", "Gastos local USD", "Compras ingredientes USD",
                         "Ganancia neta USD", "Entró USD", "Salió USD", "Comandas"}));
        // One row per month, oldest first, each month a date.
        QCOMPARE(column(meses, 0, 3),
                 (QStringList{"2024-10-01T00:00:00", "2024-11-01T00:00:00", "2024-12-01T00:00:00",
                              "2025-01-01T00:00:00", "2025-02-01T00:00:00", "2025-03-01T00:00:00"}));
        QVERIFY(xlsx_reader::cell(meses, 8, 0)["date"].toBool());
        // March is row 8, since row 3 is October. Columns 1 to 7 hold sales 31.94, food cost 10.5,
        // expenses 3.33 and ingredient purchases 0. Then come the net 31.94 − 10.5 − 3.33 = 18.11,
        // money in 31.94 and money out 3.33.
        QCOMPARE(xlsx_reader::money(meses, 8, 1, 7), (QList<double>{31.94, 10.5, 3.33, 0, 18.11, 31.94, 3.33}));
        // The ingredient purchase counts as money out but leaves February's net at 0.
        QCOMPARE(xlsx_reader::money(meses, 7, 1, 7), (QList<double>{0, 0, 0, 7.5, 0, 0, 7.5}));
        // December holds the 5 sale with its cost of 1, so its net and money in are 4 and 5.
        QCOMPARE(xlsx_reader::money(meses, 5, 1, 7), (QList<double>{5, 1, 0, 0, 4, 5, 0}));
        // The two March orders are written as a number cell, not as text.
        QCOMPARE(xlsx_reader::cell(meses, 8, 8)["v"].toInt(), 2);
        QCOMPARE(xlsx_reader::cell(meses, 8, 8)["t"].toString(), QStringLiteral("n"));

        const QJsonObject metodos = xlsx_reader::sheet(sheets, "Recaudación por método");
        QCOMPARE(xlsx_reader::cell(metodos, 0, 0)["v"].toString(),
                 QStringLiteral("Cómo te pagaron · Marzo de 2025"));
        QCOMPARE(xlsx_reader::rowTexts(metodos, 2), (QStringList{"Método", "Monto USD", "% de las ventas"}));
        // Only March sales are listed, largest amount first, and the method keys are shown by
        // their display names.
        QCOMPARE(column(metodos, 0, 3), (QStringList{"Zelle", "Pago Móvil"}));
        QCOMPARE(xlsx_reader::money(metodos, 3, 1, 1), QList<double>{21.84});
        QCOMPARE(xlsx_reader::money(metodos, 4, 1, 1), QList<double>{10.1});
        // Whole percentages of March sales: 21.84 / 31.94 is 68.4 % and 10.1 / 31.94 is 31.6 %.
        QCOMPARE(column(metodos, 2, 3), (QStringList{"68", "32"}));

        const QJsonObject top = xlsx_reader::sheet(sheets, "Lo que más deja");
        QCOMPARE(xlsx_reader::rowTexts(top, 2), (QStringList{"Plato", "Vendidos", "Ingresos USD"}));
        // Income is the menu price times units, not the sale total. Pabellón's 1 × 8 = 8 ranks
        // above Arepa's 2 × 3 = 6, even though fewer were sold.
        QCOMPARE(column(top, 0, 3), (QStringList{"Pabellón", "Arepa"}));
        QCOMPARE(column(top, 1, 3), (QStringList{"1", "2"}));
        QCOMPARE(xlsx_reader::money(top, 3, 2, 2), QList<double>{8});
        QCOMPARE(xlsx_reader::money(top, 4, 2, 2), QList<double>{6});
    }

    void balanceSheet_data()
    {
        QTest::addColumn<bool>("porDia");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<double>>("newest"); // ventas, costo, devoluciones, ganancia
        const QStringList tail{"Comandas", "Ventas USD", "Costo ingredientes USD", "Devoluciones USD",
                               "Ganancia USD"};
        // The newest day, 12 March, has the 21.84 sale and the 1.2 return: 21.84 − 6.5 − 1.2 =
        // 14.14. March as a month adds both of its sales: 31.94 − 10.5 − 1.2 = 20.24.
        QTest::addRow("by day") << true << "KELU-balance-por-dia.xlsx"
                                << "Balance por día" << (QStringList{"Día"} + tail)
                                << QStringList{"2025-03-12T00:00:00", "2025-03-10T00:00:00",
                                               "2024-12-05T00:00:00"}
                                << "dd/mm/yyyy" << QList<double>{21.84, 6.5, 1.2, 14.14};
        QTest::addRow("by month") << false << "KELU-balance-por-mes.xlsx"
                                  << "Balance por mes" << (QStringList{"Mes"} + tail)
                                  << QStringList{"2025-03-01T00:00:00", "2024-12-01T00:00:00"} << "mm/yyyy"
                                  << QList<double>{31.94, 10.5, 1.2, 20.24};
    }
    // The periods newest first, as the list on screen, each a date.
    void balanceSheet()
    {
        QFETCH(bool, porDia);
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, dates);
        QFETCH(QString, format);
        QFETCH(QList<double>, newest);
        BalanceState s;
        s.setModo(porDia ? BalanceState::Modo::Dia : BalanceState::Modo::Mes);
        // The return at 13:00 on 12 March falls in the newest period in both modes.
        s.build(ventas(), {devolucion(at(2025, 3, 12, 13), 1.2)}, NOW);
        QCOMPARE(balanceXlsxName(s.modo()), file);
        const QString path = m_tmp.filePath(file);
        QCOMPARE(escribirXlsx(Libro{{balanceHoja(s)}}, path), QString());
        READ_XLSX(sheets, path);
        QCOMPARE(xlsx_reader::names(sheets), QStringList{sheet});
        const QJsonObject h = sheets.first().toObject();
        QCOMPARE(xlsx_reader::rowTexts(h, 2), columns);
        QCOMPARE(column(h, 0, 3), dates);
        // The period cell is a real date, with a number format that matches the mode.
        QVERIFY(xlsx_reader::cell(h, 3, 0)["date"].toBool());
        QCOMPARE(xlsx_reader::cell(h, 3, 0)["f"].toString(), format);
        // Columns 2 to 5 of the newest row hold sales, ingredient cost, returns and profit. Column
        // 1 holds the order count: one on 12 March and two for all of March.
        QCOMPARE(xlsx_reader::money(h, 3, 2, 5), newest);
        QCOMPARE(xlsx_reader::cell(h, 3, 1)["v"].toInt(), porDia ? 1 : 2);
    }
};

QTEST_GUILESS_MAIN(TstReporteLibro)
#include "tst_reporte_libro.moc"
