/*
 * Checks the printable documents built from sale, kitchen, closing and balance data by comparing
 * the plain-text lines that each Documento gives through text(). In those lines a two-sided row
 * shows as its left and right parts joined by " | ". Every case stamps the same local time from
 * at(), so the date line is fixed.
 */
#include "model/clock.h"
#include "print/documento.h"

#include <QTest>

using namespace kelu;

class TstDocumento : public QObject
{
    Q_OBJECT
    double at() const { return static_cast<double>(QDateTime(QDate(2025, 2, 3), QTime(14, 5)).toMSecsSinceEpoch()); }

private slots:
    void paidTableReceipt()
    {
        ReciboVentaData d;
        d.origen = QStringLiteral("Mesa 2");
        d.ts = at();
        // The line total is 2 × 1250.375 = 2500.75, printed as 2.500.75: dots both group thousands
        // and mark the cents.
        d.items = {{QStringLiteral("Pabellón criollo"), 2, 1250.375}, {QStringLiteral("Agua"), 1, 1}};
        d.subtotal = 2501.75;
        d.iva = 400.28;
        d.serv = 250.18;
        d.propina = 5;
        d.personas = 3;
        d.total = 3157.21;
        d.method = QStringLiteral("pdv");
        d.ivaPct = 16;
        d.servPct = 10;
        Perfil p;
        p.nombre = QStringLiteral("Arepera Doña Rosa");
        p.rif = QStringLiteral("J-1");
        // The third argument is the bolívar rate: 3157.21 × 40 prints as Bs 126.288.40, and
        // 3157.21 / 3 people ≈ 1052.40 each. The method "pdv" is shown as "Punto de venta".
        const QStringList t = reciboVenta(d, p, 40).text();
        const QStringList expected{
            "Arepera Doña Rosa", "RIF: J-1", "Recibo de consumo", "-----", "3/2/2025 · 14:05", "Mesa 2", "-----",
            "2x Pabellón criollo | 2.500.75", "1x Agua | 1.00", "-----", "Subtotal | $2.501.75", "IVA (16.00%) | $400.28",
            "Servicio (10.00%) | $250.18", "Propina | $5.00", "=====", "TOTAL | $3.157.21", "En bolívares | Bs 126.288.40",
            "Dividir entre 3 | $1.052.40 c/u", "Forma de pago: Punto de venta", "-----", "¡Gracias por su compra!"};
        QCOMPARE(t, expected);
    }

    void zeroChargesHaveNoRows()
    {
        ReciboVentaData d;
        d.ts = at();
        d.subtotal = d.total = 10;
        d.method = QStringLiteral("otro");
        // With an empty profile the header falls back to KELU, and with a rate of 0 the amount is
        // taken at 1. Each charge left at zero gives no row at all.
        const QStringList t = reciboVenta(d, Perfil{}, 0).text();
        QCOMPARE(t.first(), QStringLiteral("KELU"));
        for (const char* absent : {"IVA", "Servicio", "Empaque", "Propina", "Dividir"})
            QVERIFY2(!t.join(u'\n').contains(QLatin1String(absent)), absent);
        QVERIFY(t.contains(QStringLiteral("En bolívares | Bs 10.00"))); // no rate: taken as 1
        QVERIFY(t.contains(QStringLiteral("Forma de pago: otro")));
    }

    void unpaidBill()
    {
        ReciboVentaData d;
        // An unpaid bill changes the title to Cuenta and adds the pending box. It drops the
        // payment line and ends with its own footer.
        d.pagado = false;
        d.ts = at();
        const QStringList t = reciboVenta(d, Perfil{}, 40).text();
        QCOMPARE(t[1], QStringLiteral("Cuenta"));
        QVERIFY(t.contains(QStringLiteral("[ — PENDIENTE DE PAGO — ]")));
        QVERIFY(!t.join(u'\n').contains(QStringLiteral("Forma de pago")));
        QCOMPARE(t.last(), QStringLiteral("Esta es su cuenta · ¡Gracias!"));
    }

    void kitchenTicketIgnoresBusinessName()
    {
        ComandaData d;
        d.origen = QStringLiteral("Para llevar");
        d.ts = at();
        d.items = {{QStringLiteral("Tequeños"), 3, 5}};
        // A kitchen ticket shows neither prices nor the business name, and its timestamp comes
        // last, below two rules.
        const Documento doc = comandaCocina(d);
        QCOMPARE(doc.text(), (QStringList{"COMANDA", "Para cocina", "[ Para llevar ]", "3x Tequeños", "-----", "-----",
                                          "3/2/2025 · 14:05"}));
        QVERIFY(doc.cuerpo[1].huge);
    }

    void closingAndBalance()
    {
        CierreData c;
        c.fecha = QStringLiteral("lunes 3/2/2025");
        c.tVentas = 100;
        const QStringList z = reciboCierre(c, Perfil{}).text();
        QCOMPARE(z[1], QStringLiteral("Cierre del día (Z)"));
        // With no returns and no payment methods, the closing leaves those sections out entirely.
        QVERIFY(!z.join(u'\n').contains(QStringLiteral("Devoluciones")));
        QVERIFY(!z.join(u'\n').contains(QStringLiteral("Por método de pago")));
        c.tDevol = 2;
        c.porMetodo = {{"zelle", QStringLiteral("Zelle"), "banknote", "#6C5CE7", 60},
                       {"pm", QStringLiteral("Pago Móvil"), "phone", "#2ED8A3", 40}};
        const QStringList z2 = reciboCierre(c, Perfil{}).text();
        QVERIFY(z2.contains(QStringLiteral("- Devoluciones | $2.00")));
        // Payment methods print in the order given, right after their heading.
        QCOMPARE(z2.mid(z2.indexOf(QStringLiteral("Por método de pago")) + 1, 2),
                 (QStringList{"Zelle | $60.00", "Pago Móvil | $40.00"}));
        BalanceData b;
        b.periodo = QStringLiteral("Diciembre 2026");
        b.ganancia = 2500.75;
        const QStringList bt = reciboBalance(b, Perfil{}).text();
        // 2500.75 uses the same thousands grouping as receipts, and the balance ends with its own
        // footer.
        QVERIFY(bt.contains(QStringLiteral("Ganancia | $2.500.75")));
        QCOMPARE(bt.last(), QStringLiteral("Hecho con KELU"));
    }

    void dateFormat()
    {
        QCOMPARE(fechaHora(at()), QStringLiteral("3/2/2025 · 14:05"));
        // Day and month are not padded, while hours and minutes are, as in 09:07.
        QCOMPARE(fechaHora(static_cast<double>(QDateTime(QDate(2026, 12, 15), QTime(9, 7)).toMSecsSinceEpoch())),
                 QStringLiteral("15/12/2026 · 09:07"));
    }
};

QTEST_GUILESS_MAIN(TstDocumento)
#include "tst_documento.moc"
