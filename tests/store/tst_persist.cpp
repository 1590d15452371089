#include "model/records/settings.h"
#include "model/records/venta.h"
#include "store/persist.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

namespace {
Ptr<Venta> venta(std::int64_t id, double total)
{
    Venta v;
    v.id = id;
    v.ts = static_cast<double>(id);
    v.total = total;
    v.method = QStringLiteral("pm");
    v.origen = QStringLiteral("Para llevar");
    v.subtotal = total;
    v.bcv = 92.47;
    return share(v);
}
std::string wholeText(const Lista<Venta>& l)
{
    Json arr = Json::array();
    for (const auto& v : l)
        arr.push_back(v->toJson());
    return dumpJson(arr);
}
} // namespace

class TstPersist : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_n = 0;
    QString freshPath() { return m_tmp.filePath(QStringLiteral("p%1.db").arg(++m_n)); }

private slots:
    void cellReadsDefaultAndWritesBack()
    {
        Store s(freshPath());
        Persist<TaxCfg> tax(s, QStringLiteral("kelu_taxcfg"), TaxCfg{});
        QCOMPARE(*s.text(QStringLiteral("kelu_taxcfg")),
                 std::string(R"({"ivaPct":16,"ivaOn":true,"servPct":10,"servOn":true})"));
        TaxCfg t = tax.value();
        t.ivaPct = NumOrBlank{};
        tax.set(t);
        QCOMPARE(*s.text(QStringLiteral("kelu_taxcfg")),
                 std::string(R"({"ivaPct":"","ivaOn":true,"servPct":10,"servOn":true})"));
    }

    void unreadableValueGivesDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addRow("not json") << "{\"ivaPct\":";
        QTest::addRow("null") << "null";
        QTest::addRow("array") << "[]";
    }
    void unreadableValueGivesDefault()
    {
        QFETCH(QString, stored);
        Store s(freshPath());
        s.setText(QStringLiteral("kelu_taxcfg"), stored.toStdString());
        Persist<TaxCfg> tax(s, QStringLiteral("kelu_taxcfg"), TaxCfg{});
        QCOMPARE(tax.value().ivaPct.value(), 16.0);
    }

    void themeStringCell()
    {
        Store s(freshPath());
        s.setText(QStringLiteral("kelu_theme"), "\"sepia\"");
        Persist<QString> theme(s, QStringLiteral("kelu_theme"), QStringLiteral("dark"));
        QCOMPARE(theme.value(), QStringLiteral("sepia")); // read as is; only "light" means light
        s.setText(QStringLiteral("kelu_theme"), "7");
        Persist<QString> theme2(s, QStringLiteral("kelu_theme"), QStringLiteral("dark"));
        QCOMPARE(theme2.value(), QStringLiteral("dark"));
    }

    // A new sale at the front writes one element; the stored text is still the whole array.
    void listChangesWriteOnlyWhatChanged()
    {
        const QString path = freshPath();
        Lista<Venta> expected;
        {
            Store s(path);
            PersistList<Venta> ventas(s, QStringLiteral("kelu_ventas"));
            QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), std::string("[]"));
            Lista<Venta> l = ventas.value();
            for (int i = 1; i <= 5; ++i) {
                l.insert(l.begin(), venta(i, i * 1.5));
                const StoreOp op = ventas.change(l);
                QCOMPARE(op.kind, StoreOp::Kind::Splice);
                QCOMPARE(op.pos, 0u);
                QCOMPARE(op.remove, 0u);
                QCOMPARE(op.items.size(), 1u);
                s.write({op});
            }
            // Replacing one record in the middle rewrites that record only.
            l[2] = venta(33, 3.3);
            const StoreOp op = ventas.change(l);
            QCOMPARE(op.pos, 2u);
            QCOMPARE(op.remove, 1u);
            QCOMPARE(op.items.size(), 1u);
            s.write({op});
            expected = l;
            QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), wholeText(expected));
        }
        Store s(path);
        PersistList<Venta> again(s, QStringLiteral("kelu_ventas"));
        QCOMPARE(again.value().size(), expected.size());
        QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), wholeText(expected));
        QCOMPARE(again.value()[2]->id, 33);
    }

    void plainTextListIsReadAndRewritten()
    {
        Store s(freshPath());
        // As a restore leaves it: one text, other formatting, an unknown field.
        s.setText(QStringLiteral("kelu_ventas"), R"([ {"id":2,"total":4.0,"zona":"norte"}, {"id":1} ])");
        PersistList<Venta> ventas(s, QStringLiteral("kelu_ventas"));
        QCOMPARE(ventas.value().size(), 2u);
        const std::string text = *s.text(QStringLiteral("kelu_ventas"));
        QVERIFY(text.rfind("[{\"id\":2,", 0) == 0);
        QVERIFY(text.find("\"total\":4,") != std::string::npos);
        QVERIFY(text.find("\"zona\":\"norte\"") != std::string::npos);
    }

    void manyRecordsParseInOrder()
    {
        const QString path = freshPath();
        {
            Store s(path);
            PersistList<Venta> ventas(s, QStringLiteral("kelu_ventas"));
            Lista<Venta> l;
            for (int i = 5000; i >= 1; --i)
                l.push_back(venta(i, i));
            ventas.set(l);
        }
        Store s(path);
        PersistList<Venta> ventas(s, QStringLiteral("kelu_ventas"));
        QCOMPARE(ventas.value().size(), 5000u);
        for (std::size_t i = 0; i < 5000; ++i)
            QCOMPARE(ventas.value()[i]->id, static_cast<std::int64_t>(5000 - i));
    }
};

QTEST_GUILESS_MAIN(TstPersist)
#include "tst_persist.moc"
