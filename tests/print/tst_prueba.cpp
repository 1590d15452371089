/*
 * Checks the text of the test print page. For each printer role, it compares the lines built from
 * a profile's name, the role's label and a fixed date and time. It also checks the header that
 * receipts share, with logo, RIF and phone. Data rows pair a Rol, passed as an int, with the
 * expected line list.
 */
#include "print/prueba.h"

#include <QTest>

using namespace kelu;

class TstPrueba : public QObject
{
    Q_OBJECT

  private slots:
    void testPage_data()
    {
        QTest::addColumn<int>("rol");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("lines");
        const QString nombre = QStringLiteral("Doña Rosa");
        // Only the name and the role label vary between rows. The date line is fixed because
        // testPage pins the clock to 3 Feb 2025 14:05.
        auto page = [](const QString& name, const QString& rol) {
            return QStringList{name,
                               "Prueba de impresión",
                               "-----",
                               "[ " + rol + " ]",
                               "3/2/2025 · 14:05",
                               "Pabellón, ñame, café",
                               "-----",
                               "Hecho con KELU"};
        };
        QTest::addRow("receipts") << int(Rol::recibos) << nombre << page(nombre, "Recibos y cuentas");
        QTest::addRow("kitchen") << int(Rol::cocina) << nombre << page(nombre, "Cocina");
        QTest::addRow("bar") << int(Rol::barra) << nombre << page(nombre, "Barra");
        // With no profile name, the first line falls back to "KELU".
        QTest::addRow("reports, no name") << int(Rol::reportes) << QString() << page("KELU", "Reportes");
    }
    void testPage()
    {
        QFETCH(int, rol);
        QFETCH(QString, nombre);
        QFETCH(QStringList, lines);
        Perfil perfil;
        perfil.nombre = nombre;
        // The 59 seconds do not show: the expected line reads "3/2/2025 · 14:05", with day and
        // month unpadded, the hour and minute two digits, and no rounding up.
        const QDateTime now(QDate(2025, 2, 3), QTime(14, 5, 59));
        QCOMPARE(documentoPrueba(perfil, static_cast<Rol>(rol), now).text(), lines);
    }

    // The header as every receipt prints it, logo included, so the test shows what receipts will look like.
    void headerOfTheReceipts()
    {
        Perfil perfil;
        perfil.nombre = QStringLiteral("Arepera Ñandú");
        perfil.rif = QStringLiteral("J-12345678-9");
        perfil.tel = QStringLiteral("0212-5551234");
        perfil.logo = QStringLiteral("data:image/png;base64,AAAA");
        const Documento d = documentoPrueba(perfil, Rol::cocina, QDateTime(QDate(2025, 12, 24), QTime(9, 0)));
        QCOMPARE(d.logo, perfil.logo);
        // With a logo set, "[logo]" comes first, then the name, the RIF with its prefix and the
        // phone, ahead of the page title.
        QCOMPARE(d.text().mid(0, 5), (QStringList{"[logo]", "Arepera Ñandú", "RIF: J-12345678-9",
                                                  "0212-5551234", "Prueba de impresión"}));
        // The hour is zero-padded ("09:00") while the day and month stay as they are ("24/12").
        QVERIFY(d.text().contains("24/12/2025 · 09:00"));
    }
};

QTEST_GUILESS_MAIN(TstPrueba)
#include "tst_prueba.moc"
