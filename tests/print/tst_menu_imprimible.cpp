/*
 * Checks MenuBuilderState, which turns a dish list into a printable menu. The cases cover its
 * defaults, grouping by category, prices in dollars, bolívars or both at a given rate, the header
 * drawn from the profile, and ticking dishes in or out by id. generar takes the profile and the
 * bolívar rate and returns a document whose text() lines, sections and footer are compared.
 */
#include "../ui/menu/menu_fixture.h"
#include "ui/menu/menu_builder_state.h"
#include "print/menu_imprimible.h"

#include <QTest>

using namespace kelu;

// Lets Perfil be a column type in the data-driven header test.
Q_DECLARE_METATYPE(kelu::Perfil)

namespace {
// Copies the fixture's dish so its emoji can be set, then wraps the copy with share. An empty
// emoji gives a line with no prefix.
Ptr<Plato> dish(std::int64_t id, const char* name, const char* cat, double price, const char* emoji = "🫓")
{
    Plato p = *mkPlato(id, name, cat, price, {});
    p.emoji = QString::fromUtf8(emoji);
    return share(p);
}

Perfil perfil(const char* nombre, const char* rif, const char* dir, const char* tel)
{
    Perfil p;
    p.nombre = QString::fromUtf8(nombre);
    p.rif = QString::fromUtf8(rif);
    p.dir = QString::fromUtf8(dir);
    p.tel = QString::fromUtf8(tel);
    return p;
}
} // namespace

class TstMenuImprimible : public QObject
{
    Q_OBJECT
    // The first dish is a drink: drinks print first.
    Lista<Plato> platos{dish(1, "Papelón con limón", "Bebidas", 1.5, "🍋"), dish(2, "Pabellón", "Platos fuertes", 6, "🍛"),
                        dish(3, "Tequeños", "Entradas", 5, "🧀"), dish(4, "Jugo", "Bebidas", 2, ""),
                        dish(5, "Arepa", "Platos fuertes", 4.5)};

private slots:
    void startsWithDollarsCartaAndEveryDish()
    {
        MenuBuilderState s(platos);
        QCOMPARE(s.moneda, QStringLiteral("usd"));
        QCOMPARE(s.titulo, QStringLiteral("Carta"));
        // All five dishes start ticked.
        QCOMPARE(s.count(), 5);
        QCOMPARE(s.imprimirText(), QStringLiteral("🖨️ Imprimir / Guardar PDF (5)"));
        QStringList labels;
        for (const auto& m : MenuBuilderState::monedas())
            labels << m.label;
        QCOMPARE(labels, (QStringList{"Solo $", "Solo Bs", "$ y Bs"}));
    }

    void categoriesInFirstOccurrenceOrder()
    {
        MenuBuilderState s(platos);
        QStringList cats;
        for (const auto& g : s.grupos())
            cats << g.cat + QStringLiteral(":%1").arg(g.platos.size());
        // Categories keep the order of their first dish rather than alphabetical order, so Bebidas
        // leads because dish 1 is a drink.
        QCOMPARE(cats, (QStringList{"Bebidas:2", "Platos fuertes:2", "Entradas:1"}));
        const auto doc = s.generar(perfil("Arepera Doña Rosa", "J-1", "Valencia", "0414"), 92.47);
        // The profile line joins RIF, address and phone with " · ", and category titles are upper
        // case. Jugo, whose emoji is empty, has no prefix.
        QCOMPARE(doc.text(), (QStringList{"Arepera Doña Rosa", "RIF J-1 · Valencia · 0414", "Carta", "BEBIDAS",
                                          "🍋 Papelón con limón | $1.50", "Jugo | $2.00", "PLATOS FUERTES",
                                          "🍛 Pabellón | $6.00", "🫓 Arepa | $4.50", "ENTRADAS", "🧀 Tequeños | $5.00",
                                          "Precios sujetos a cambio."}));
    }

    void pricesByCurrency_data()
    {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("footer");
        QTest::addRow("Solo $") << "usd" << "$6.00" << "Precios sujetos a cambio.";
        // The bolívar price is 6 × 92.47 = 554.82. Any price in Bs adds the day's rate to the
        // footer.
        QTest::addRow("Solo Bs") << "bs" << "Bs 554.82" << "Tasa del día: Bs 92.47/$ · Precios sujetos a cambio.";
        QTest::addRow("$ y Bs") << "ambos" << "$6.00 · Bs 554.82"
                                << "Tasa del día: Bs 92.47/$ · Precios sujetos a cambio.";
    }
    void pricesByCurrency()
    {
        QFETCH(QString, moneda);
        QFETCH(QString, precio);
        QFETCH(QString, footer);
        MenuBuilderState s(platos);
        s.moneda = moneda;
        const auto doc = s.generar({}, 92.47);
        // Section 1 is Platos fuertes, and its first line is Pabellón at $6.
        QCOMPARE(doc.secciones[1].lineas[0].precio, precio);
        QCOMPARE(doc.footer, footer);
    }

    void headerFromTheProfile_data()
    {
        QTest::addColumn<Perfil>("p");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("head");
        // With no name the header says Menú. Empty parts of the profile line are left out, a
        // profile line with nothing in it is dropped, and a cleared title falls back to Carta.
        QTest::addRow("empty profile") << Perfil{} << "Carta" << QStringList{"Menú", "Carta"};
        QTest::addRow("only tel") << perfil("", "", "", "0414-555") << "Carta" << QStringList{"Menú", "0414-555", "Carta"};
        QTest::addRow("no address") << perfil("Doña Rosa", "J-1", "", "0414") << "Menú del día"
                                    << QStringList{"Doña Rosa", "RIF J-1 · 0414", "Menú del día"};
        QTest::addRow("title cleared") << perfil("Doña Rosa", "", "", "") << "" << QStringList{"Doña Rosa", "Carta"};
    }
    void headerFromTheProfile()
    {
        QFETCH(Perfil, p);
        QFETCH(QString, titulo);
        QFETCH(QStringList, head);
        MenuBuilderState s(platos);
        s.titulo = titulo;
        const auto doc = s.generar(p, 92.47);
        QCOMPARE(doc.text().mid(0, head.size()), head);
        // None of these profiles sets a logo.
        QVERIFY(doc.logo.isEmpty());
    }

    void untickingACategoryDropsItsSection()
    {
        MenuBuilderState s(platos);
        // toggle takes dish ids. Unticking 1 and 4 empties Bebidas, so that section is gone from
        // the document.
        s.toggle(1);
        s.toggle(4);
        QCOMPARE(s.count(), 3);
        QVERIFY(!s.incluido(1));
        auto doc = s.generar({}, 92.47);
        QCOMPARE(doc.secciones.size(), 2);
        QCOMPARE(doc.secciones[0].titulo, QStringLiteral("PLATOS FUERTES"));
        // The dialog still lists every dish.
        QCOMPARE(s.grupos().size(), 3);
        s.toggle(2);
        s.toggle(3);
        s.toggle(5);
        QCOMPARE(s.count(), 0);
        // With nothing ticked, printing is not allowed, yet the button text still shows the count.
        QVERIFY(!s.puedeImprimir());
        QCOMPARE(s.imprimirText(), QStringLiteral("🖨️ Imprimir / Guardar PDF (0)"));
        s.toggle(3); // ticked again
        QCOMPARE(s.count(), 1);
        doc = s.generar({}, 92.47);
        QCOMPARE(doc.secciones.size(), 1);
        QCOMPARE(doc.secciones[0].lineas[0].texto, QStringLiteral("🧀 Tequeños"));
    }
};

QTEST_GUILESS_MAIN(TstMenuImprimible)
#include "tst_menu_imprimible.moc"
