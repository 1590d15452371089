/*
 * Tests the xlsx writer and its sheet-name rule through the public functions nombreHoja and
 * escribirXlsx. Data-driven rows pin how a raw name becomes a sheet name. The other tests write a
 * sample book, read it back with xlsx_reader, and compare values, formats, bold, freeze pane and
 * widths, including under a process locale that uses a decimal comma. They also check that an
 * existing file is replaced in one piece, that unwritable paths return a reason and leave no
 * files, and that duplicate sheet names are refused. escribirXlsx returns an empty string on
 * success and an error text otherwise.
 */
#include "model/xlsx.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <string>

using namespace kelu;

// m_tmp lives as long as the test object, so readBack and the locale test write into one shared
// folder; the tests that compare a folder's listing make their own QTemporaryDir instead.
class TstXlsx : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    // Everything in the folder, hidden files too.
    QStringList files(const QString& dir) const
    {
        // Hidden is included so that any dot-file left in the folder counts against the expected
        // lists in replacesWhole, failures and twoSheetsOneName.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A two-sheet book. The first sheet has a title, six columns and rows of unequal length
    // covering each kind of cell. The second sheet has only column names, no title and no rows.
    static Libro ejemplo()
    {
        Hoja h;
        // The brackets must come out as dashes, so readBack looks this sheet up as "Métodos
        // -marzo-".
        h.nombre = QStringLiteral("Métodos [marzo]");
        h.titulo = QStringLiteral("Cómo te pagaron · Marzo de 2025");
        h.columnas = {"Método", "Monto USD", "Comandas", "Día", "Mes", "Cierre"};
        // The money is a sum of two doubles, whose binary result need not equal the literal 31.94;
        // readBack still demands exactly 31.94, so the writer has to round to the cent. The moment
        // carries 59 seconds that the file drops.
        h.filas.append({Celda::text("Pago Móvil 🍛 ñ"), Celda::dinero(10.1 + 21.84), Celda::entero(3),
                        Celda::dia(QDate(2025, 2, 28)), Celda::mes(QDate(2025, 3, 15)),
                        Celda::momento(QDateTime(QDate(2025, 3, 1), QTime(1, 40, 59)))});
        // This row stops after five cells, with no Cierre. 1234567.891 must read back as
        // 1234567.89, and the month cell for 31 December must read back as the 1st.
        h.filas.append({Celda::text("Efectivo"), Celda::dinero(1234567.891), Celda::entero(0),
                        Celda::dia(QDate(2024, 12, 31)), Celda::mes(QDate(2024, 12, 31))});
        // -0.004 rounds to zero and must not keep its sign. The invalid QDate must yield no cell
        // at all.
        h.filas.append({Celda::text("Devuelto"), Celda::dinero(-0.004), Celda::entero(-2),
                        Celda::dia(QDate()), Celda::text("")});
        // With no titulo, readBack finds this sheet's column names on row 0 rather than row 2.
        Hoja vacia;
        vacia.nombre = QStringLiteral("Lo que más deja");
        vacia.columnas = {"Plato", "Ingresos USD"};
        return Libro{{h, vacia}};
    }

  private slots:
    void sheetNames_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Rules pinned below: forbidden signs become '-', apostrophes at either end are stripped,
        // the length is cut to 31 characters, and an empty result falls back to "Hoja".
        QTest::addRow("kept") << "Recaudación por método"
                              << "Recaudación por método";
        QTest::addRow("forbidden signs") << "a/b\\c:d*e?f[g]"
                                         << "a-b-c-d-e-f-g-";
        QTest::addRow("apostrophes at the ends") << "'Hoja de Ana'"
                                                 << "Hoja de Ana";
        QTest::addRow("31 characters") << "Cierres anteriores del mes de septiembre"
                                       << "Cierres anteriores del mes de s";
        // 40 emoji are 80 UTF-16 units, and the expected 31 emoji are 62 units. The cut therefore
        // counts characters, not QString units.
        QTest::addRow("an emoji is one")
            << QStringLiteral("🍛").repeated(40) << QStringLiteral("🍛").repeated(31);
        QTest::addRow("empty") << ""
                               << "Hoja";
        QTest::addRow("only apostrophes") << "''"
                                          << "Hoja";
    }
    void sheetNames()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(nombreHoja(in), out);
    }

    // Read back by another program: numbers are numbers in the money format, to the cent; dates
    // are dates; accents and emoji intact; the column names bold and kept in sight.
    void readBack()
    {
        const QString path = m_tmp.filePath(QStringLiteral("libro.xlsx"));
        // An empty string means success; any text is the reason the write failed.
        QCOMPARE(escribirXlsx(ejemplo(), path), QString());
        READ_XLSX(sheets, path);
        // The sheet order of the Libro is kept.
        QCOMPARE(xlsx_reader::names(sheets), (QStringList{"Métodos -marzo-", "Lo que más deja"}));
        const QJsonObject s = xlsx_reader::sheet(sheets, "Métodos -marzo-");
        // The first sheet puts its title at row 0, the column names at row 2 and the data from row
        // 3; all indices here are zero-based.
        QCOMPARE(xlsx_reader::cell(s, 0, 0)["v"].toString(),
                 QStringLiteral("Cómo te pagaron · Marzo de 2025"));
        QVERIFY(xlsx_reader::cell(s, 0, 0)["bold"].toBool());
        QCOMPARE(xlsx_reader::rowTexts(s, 2),
                 (QStringList{"Método", "Monto USD", "Comandas", "Día", "Mes", "Cierre"}));
        for (int c = 0; c < 6; ++c)
            QVERIFY(xlsx_reader::cell(s, 2, c)["bold"].toBool());
        QVERIFY(!xlsx_reader::cell(s, 3, 0)["bold"].toBool());
        // "A4" freezes the three rows above the first data row. rowCount 6 is those three rows
        // plus three data rows.
        QCOMPARE(s["freeze"].toString(), QStringLiteral("A4"));
        QCOMPARE(xlsx_reader::rowCount(s), 6);

        QCOMPARE(xlsx_reader::cell(s, 3, 0)["v"].toString(), QStringLiteral("Pago Móvil 🍛 ñ"));
        const double money[] = {31.94, 1234567.89, 0};
        for (int r = 0; r < 3; ++r) {
            const QJsonObject m = xlsx_reader::cell(s, 3 + r, 1);
            QCOMPARE(m["t"].toString(), QStringLiteral("n"));
            QCOMPARE(m["f"].toString(), QStringLiteral("#,##0.00"));
            // The comparison is exact, not fuzzy. On failure the message shows the stored value to
            // 17 significant digits.
            QVERIFY2(m["v"].toDouble() == money[r], qPrintable(QString::number(m["v"].toDouble(), 'g', 17)));
            // This catches -0.004 being stored as -0 after rounding to cents.
            QVERIFY(!std::signbit(m["v"].toDouble()));
        }
        QCOMPARE(xlsx_reader::cell(s, 3, 2)["t"].toString(), QStringLiteral("n"));
        QCOMPARE(xlsx_reader::cell(s, 3, 2)["v"].toInt(), 3);
        QCOMPARE(xlsx_reader::cell(s, 5, 2)["v"].toInt(), -2);

        const QJsonObject dia = xlsx_reader::cell(s, 3, 3);
        QVERIFY(dia["date"].toBool());
        QCOMPARE(dia["v"].toString(), QStringLiteral("2025-02-28T00:00:00"));
        QCOMPARE(dia["f"].toString(), QStringLiteral("dd/mm/yyyy"));
        const QJsonObject mes = xlsx_reader::cell(s, 4, 4);
        QVERIFY(mes["date"].toBool());
        // The month cell keeps only year and month: 2024-12-31 reads back as 2024-12-01.
        QCOMPARE(mes["v"].toString(), QStringLiteral("2024-12-01T00:00:00"));
        QCOMPARE(mes["f"].toString(), QStringLiteral("mm/yyyy"));
        const QJsonObject momento = xlsx_reader::cell(s, 3, 5);
        QVERIFY(momento["date"].toBool());
        // The seconds are dropped: 01:40:59 reads back as 01:40:00, matching the hh:mm format.
        QCOMPARE(momento["v"].toString(), QStringLiteral("2025-03-01T01:40:00"));
        QCOMPARE(momento["f"].toString(), QStringLiteral("dd/mm/yyyy hh:mm"));
        QVERIFY(xlsx_reader::cell(s, 5, 3)["v"].isNull()); // no date, no cell

        // Wide enough for the longest cell of each column, the names included.
        const QJsonObject w = s["widths"].toObject();
        QVERIFY(w["A"].toDouble() >= QStringLiteral("Pago Móvil 🍛 ñ").size());
        QVERIFY(w["B"].toDouble() >= QStringLiteral("1.234.567.89").size());
        QVERIFY(w["D"].toDouble() >= 10);

        const QJsonObject v = xlsx_reader::sheet(sheets, "Lo que más deja");
        QCOMPARE(xlsx_reader::rowTexts(v, 0), (QStringList{"Plato", "Ingresos USD"}));
        // Only the row of column names.
        QCOMPARE(xlsx_reader::rowCount(v), 1);
    }

    // A desktop in Spanish (es_VE) writes decimals with a comma; the numbers in the file must still
    // read as numbers, to the cent.
    void numbersUnderADecimalCommaLocale()
    {
        QTemporaryDir locales;
        const QString where = locales.filePath(QStringLiteral("es_VE.UTF-8"));
        QProcess def;
        // The es_VE locale is compiled into a private folder, so the test needs no locale
        // installed system-wide. The wait allows up to 120 s.
        def.start(QStringLiteral("localedef"), {"-i", "es_VE", "-f", "UTF-8", where});
        def.waitForFinished(120000);
        if (!QFileInfo(where).isDir()) QSKIP("localedef cannot build es_VE.UTF-8 here (Debian: locales)");
        // Restore saves LOCPATH and the C locale on construction and puts them back in its
        // destructor. That also covers the early returns made by QSKIP and a failed QCOMPARE.
        struct Restore
        {
            QByteArray locpath = qgetenv("LOCPATH");
            std::string locale = std::setlocale(LC_ALL, nullptr);
            ~Restore()
            {
                std::setlocale(LC_ALL, locale.c_str());
                locpath.isNull() ? qunsetenv("LOCPATH") : qputenv("LOCPATH", locpath);
            }
        } restore;
        // LOCPATH must point at the compiled folder before setlocale, or the C library cannot find
        // es_VE.UTF-8.
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        if (!std::setlocale(LC_ALL, "es_VE.UTF-8")) QSKIP("the es_VE.UTF-8 locale does not load");
        char b[16];
        std::snprintf(b, sizeof b, "%.2f", 1.5);
        QCOMPARE(QByteArray(b), QByteArray("1,50")); // the comma is in force

        const QString path = m_tmp.filePath(QStringLiteral("coma.xlsx"));
        QCOMPARE(escribirXlsx(ejemplo(), path), QString());
        // The writer must leave the process's LC_NUMERIC as it found it, and snprintf must still
        // print a comma afterwards.
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)),
                 QByteArray("es_VE.UTF-8")); // left as it was
        std::snprintf(b, sizeof b, "%.2f", 1.5);
        QCOMPARE(QByteArray(b), QByteArray("1,50"));
        READ_XLSX(sheets, path);
        const QJsonObject s = xlsx_reader::sheet(sheets, "Métodos -marzo-");
        // Each tuple gives a zero-based row, column and expected number, taken from ejemplo().
        for (const auto& [r, c, v] : {std::tuple{3, 1, 31.94}, {4, 1, 1234567.89}, {3, 2, 3.0}}) {
            const QJsonObject m = xlsx_reader::cell(s, r, c);
            QCOMPARE(m["t"].toString(), QStringLiteral("n"));
            QVERIFY2(m["v"].toDouble() == v, qPrintable(m["v"].toVariant().toString()));
        }
    }

    // The new file takes the old one's place only when whole; nothing is left beside it.
    void replacesWhole()
    {
        QTemporaryDir dir;
        // An older file already holds the name. Afterwards the folder must contain only the new
        // zip, with no temporary file beside it.
        const QString path = dir.filePath(QStringLiteral("KELU-comida-reportes-6meses.xlsx"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older file");
        }
        QCOMPARE(escribirXlsx(ejemplo(), path), QString());
        QCOMPARE(files(dir.path()), QStringList{QStringLiteral("KELU-comida-reportes-6meses.xlsx")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), QByteArray("PK")); // a zip, as every .xlsx
    }

    void failures_data()
    {
        // Each row's "where" is relative to a fresh folder holding a file archivo.txt and a folder
        // carpeta.xlsx, both made in failures().
        QTest::addColumn<QString>("where"); // inside a fresh folder
        QTest::addColumn<QString>("reason");
        QTest::addRow("missing folder") << "no/existe/x.xlsx"
                                        << "no se puede escribir en la carpeta";
        QTest::addRow("a file as folder") << "archivo.txt/x.xlsx"
                                          << "no se puede escribir en la carpeta";
        QTest::addRow("a folder with the name") << "carpeta.xlsx"
                                                << "ya hay una carpeta con ese nombre";
    }
    // A path that cannot be written says why and leaves nothing behind, never a success.
    void failures()
    {
        QFETCH(QString, where);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("carpeta.xlsx")));
        {
            QFile f(dir.filePath(QStringLiteral("archivo.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString path = dir.filePath(where);
        const QString error = escribirXlsx(ejemplo(), path);
        // The error starts with "No se pudo guardar ", the target's file name and ": ", followed
        // by the reason.
        QVERIFY2(error.startsWith(QStringLiteral("No se pudo guardar ") + QFileInfo(path).fileName() + ": "),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // Nothing may be created: the folder still lists only archivo.txt, and no file exists at
        // the target path.
        QCOMPARE(files(dir.path()), QStringList{QStringLiteral("archivo.txt")});
        QVERIFY(!QFileInfo(path).isFile());
    }

    void twoSheetsOneName()
    {
        QTemporaryDir dir;
        Libro l = ejemplo();
        // The second sheet's raw name equals what the first sheet's name becomes after nombreHoja.
        // The clash is therefore between final names, and the write must be refused before any
        // file appears.
        l.hojas[1].nombre = QStringLiteral("Métodos -marzo-");
        const QString error = escribirXlsx(l, dir.filePath(QStringLiteral("x.xlsx")));
        QVERIFY2(error.contains(QStringLiteral("dos hojas llevan el nombre Métodos -marzo-")),
                 qPrintable(error));
        QVERIFY(files(dir.path()).isEmpty());
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TstXlsx)
#include "tst_xlsx.moc"
