/*
 * Checks the menu's text helpers against data tables: slug turns a dish name into a lowercase key,
 * matchesSearch decides whether a typed query finds a name, and the two emoji lists are checked
 * for size, end entries and selector characters.
 */
#include "ui/menu/emojis.h"
#include "ui/menu/text_match.h"

#include <QTest>

using namespace kelu;

class TstTextMatch : public QObject
{
    Q_OBJECT
private slots:
    void slugs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slug");
        // The expected slugs fold accents and ñ to plain letters, lowercase everything, and turn
        // each run of other characters into one underscore with none left at the ends. For
        // example, "  --Salsa  de   tomate!! " gives "salsa_de_tomate".
        QTest::addRow("accent and space") << "Ají dulce" << "aji_dulce";
        QTest::addRow("brackets") << "Queso (blanco)" << "queso_blanco";
        QTest::addRow("enye") << "Piña" << "pina";
        QTest::addRow("capitals") << "ÁÉÍÓÚÜÑ áéíóúüñ" << "aeiouun_aeiouun";
        QTest::addRow("edges and runs") << "  --Salsa  de   tomate!! " << "salsa_de_tomate";
        QTest::addRow("digits") << "Harina 00" << "harina_00";
        // A name with nothing alphanumeric in it yields an empty slug.
        QTest::addRow("only symbols") << "🧀 ★" << "";
        QTest::addRow("azucar") << "Azúcar" << "azucar";
    }
    void slugs()
    {
        QFETCH(QString, name);
        QFETCH(QString, slug);
        QCOMPARE(kelu::slug(name), slug);
    }

    void search_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("match");
        // A query of only spaces is trimmed to nothing and matches any name.
        QTest::addRow("blank matches") << "Harina" << "   " << true;
        QTest::addRow("case") << "Queso Blanco" << "blanco" << true;
        QTest::addRow("trimmed") << "Queso Blanco" << "  queso " << true;
        // Unlike slug, search ignores case but keeps accents, so "azucar" misses "Azúcar" while
        // "AZÚ" finds it.
        QTest::addRow("accents not folded") << "Azúcar" << "azucar" << false;
        QTest::addRow("accent typed") << "Azúcar" << "AZÚ" << true;
        QTest::addRow("no") << "Harina" << "maiz" << false;
    }
    void search()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(bool, match);
        QCOMPARE(matchesSearch(name, query), match);
    }

    void iconLists()
    {
        // These are exact sizes, so adding or removing an icon means changing these counts.
        QCOMPARE(EMOJIS_PLATO().size(), 70);
        QCOMPARE(EMOJIS_INGREDIENTE().size(), 69);
        QCOMPARE(EMOJIS_PLATO().first(), QStringLiteral("🍔"));
        QCOMPARE(EMOJIS_PLATO().last(), QString::fromUtf8("\U0001F37D\uFE0F"));
        QVERIFY(EMOJIS_INGREDIENTE().contains(QString::fromUtf8("\U0001F336\uFE0F")));
        QVERIFY(EMOJIS_INGREDIENTE().contains(QString::fromUtf8("\u2618\uFE0F")));
        QCOMPARE(EMOJIS_INGREDIENTE().last(), QStringLiteral("🧊"));
        // The three entries checked above each hold U+FE0F, so a count of 3 across both lists
        // means they are the only ones that do.
        int selectors = 0;
        for (const auto& e : EMOJIS_PLATO() + EMOJIS_INGREDIENTE())
            selectors += e.contains(QChar(0xFE0F)) ? 1 : 0;
        QCOMPARE(selectors, 3);
    }
};

QTEST_GUILESS_MAIN(TstTextMatch)
#include "tst_text_match.moc"
