/*
 * Checks how the printer settings in ImpresorasCfg are read from and written to the store through
 * AppData. The cases are the defaults when nothing is stored, a round trip through a reopened
 * file, the repair of odd stored JSON, and the keeping of members this code does not read. Each
 * test uses its own file in a temporary directory.
 */
#include "print/impresoras.h"
#include "store/key_catalog.h"
#include "ui/frame/app_data.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

class TstImpresoras : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;

  private slots:
    // The key is new: a store without it asks everywhere, prints nothing on its own, and stays without it.
    void absentKeyAsksEverywhereAndIsNotStored()
    {
        Store s(m_tmp.filePath(QStringLiteral("a.db")));
        AppData data(s);
        // With no stored key every role asks for a destination, automatic printing and the drawer
        // are off, and one copy is made. A category with no role assigned goes to cocina.
        const auto& c = data.impresoras.value();
        for (const Rol r : {Rol::recibos, Rol::cocina, Rol::barra, Rol::reportes})
            QCOMPARE(c.destino(r).tipo, Destino::Tipo::preguntar);
        QVERIFY(!c.reciboAlCobrar && !c.cocinaAlAgregar && !c.abrirGaveta);
        QCOMPARE(c.copias, 1);
        QCOMPARE(c.rolDe(QStringLiteral("Bebidas")), Rol::cocina);
        // Reading the defaults writes nothing back to the store.
        QVERIFY(!s.text(keys::impresoras));
    }

    void settingsSurviveARestart()
    {
        const QString path = m_tmp.filePath(QStringLiteral("b.db"));
        ImpresorasCfg c;
        c.recibos = {Destino::Tipo::sistema, QStringLiteral("PDF"), {}, 9100, Papel::mm80};
        c.cocina = {Destino::Tipo::red, {}, QStringLiteral("192.168.1.50"), 9100, Papel::mm58};
        c.barra = {Destino::Tipo::red, {}, QStringLiteral("barra.local"), 9101, Papel::mm80};
        c.categorias[QStringLiteral("Bebidas")] = Rol::barra;
        c.abrirGaveta = c.reciboAlCobrar = c.cocinaAlAgregar = true;
        c.copias = 2;
        {
            Store s(path);
            AppData data(s);
            data.impresoras.set(c);
        }
        Store s(path);
        AppData data(s);
        QVERIFY(data.impresoras.value() == c);
        QCOMPARE(data.impresoras.value().rolDe(QStringLiteral("Bebidas")), Rol::barra);
        // Only Bebidas was mapped, so any other category falls back to cocina.
        QCOMPARE(data.impresoras.value().rolDe(QStringLiteral("Platos")), Rol::cocina);
    }

    // Odd stored values never give a destination that cannot work; members KELU does not know are kept.
    void oddValuesReadSafely_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<int>("copias");
        // A blank host or a system printer without a name resets the kind. A port out of range
        // keeps the network kind but falls back to 9100. Copies above the accepted range come back
        // as 3 and copies below one as 1. A cocina entry that is not an object is ignored.
        QTest::addRow("network without host") << R"({"cocina":{"tipo":"red","host":" "}})" << 0 << 9100 << 1;
        QTest::addRow("port out of range")
            << R"({"cocina":{"tipo":"red","host":"h","puerto":70000}})" << 2 << 9100 << 1;
        QTest::addRow("system without name") << R"({"cocina":{"tipo":"sistema"}})" << 0 << 9100 << 1;
        QTest::addRow("unknown kind") << R"({"cocina":{"tipo":"fax"},"copias":9})" << 0 << 9100 << 3;
        QTest::addRow("copies below one") << R"({"copias":0,"cocina":"x"})" << 0 << 9100 << 1;
    }
    void oddValuesReadSafely()
    {
        QFETCH(QString, stored);
        const auto c = ImpresorasCfg::fromJson(parseJson(stored.toStdString()));
        QFETCH(int, tipo);
        QFETCH(int, puerto);
        QFETCH(int, copias);
        QCOMPARE(static_cast<int>(c.cocina.tipo), tipo);
        QCOMPARE(c.cocina.puerto, puerto);
        QCOMPARE(c.copias, copias);
    }

    void unknownMembersSurviveAChange()
    {
        // "futuro" is not read by this code, yet toJson writes it back beside the changed copias.
        auto c = ImpresorasCfg::fromJson(parseJson(R"({"futuro":1,"copias":2})"));
        c.copias = 3;
        const Json j = c.toJson();
        QCOMPARE(j["futuro"].get<int>(), 1);
        QCOMPARE(j["copias"].get<int>(), 3);
    }
};

QTEST_GUILESS_MAIN(TstImpresoras)
#include "tst_impresoras.moc"
