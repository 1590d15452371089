/*
 * Tests the printer settings state on its own, without widgets, which is why the main at the end
 * is the GUI-less one. An ImpresorasState is built from a stored ImpresorasCfg and the list of
 * system printer names. Its setters for destination, address, port, paper, category route, copies
 * and switches return true only when cfg(), the value to store, takes a new value. campos() keeps,
 * for each role, the text as typed and its error lines, even while cfg() still holds the last good
 * destination.
 */
#include "print/network_printer.h"
#include "ui/admin/impresoras_state.h"

#include <QTest>

using namespace kelu;

namespace {

// System printer names handed to each state as if the computer reported them, so results do not
// depend on the machine running the tests.
const QStringList SISTEMA{QStringLiteral("Caja"), QStringLiteral("Oficina")};

// Builds the network destination that cfg() should hold, with 9100 and 80 mm as the values a
// destination gets when no other port or paper is chosen.
Destino red(const QString& host, int puerto = 9100, Papel papel = Papel::mm80)
{
    return {Destino::Tipo::red, {}, host, puerto, papel};
}

} // namespace

// Each test builds a fresh state, so no test depends on another.
class TstImpresorasState : public QObject
{
    Q_OBJECT

  private slots:
    // Choosing what is already there writes nothing, so a store without the key keeps it absent.
    void unchangedChoicesStoreNothing()
    {
        // A default config stands for a store without the printers key: no setter below may report
        // a change, and cfg() must still equal the default.
        ImpresorasState s(ImpresorasCfg{}, SISTEMA);
        // Every role starts out asking, so choosing to ask again must return false for all of
        // them.
        for (const Rol r : ImpresorasState::ROLES)
            QVERIFY(!s.preguntar(r));
        QVERIFY(!s.papel(Rol::cocina, Papel::mm80));
        QVERIFY(!s.ruta(QStringLiteral("Bebidas"), Rol::cocina));
        QVERIFY(!s.copias(1));
        QVERIFY(!s.gaveta(false));
        QVERIFY(!s.reciboAlCobrar(false));
        QVERIFY(!s.cocinaAlAgregar(false));
        // Equality with a default config proves that no setter slipped a change through while
        // returning false.
        QVERIFY(s.cfg() == ImpresorasCfg{});
    }

    // What is typed for a network printer: stored when it can be used, else refused with the line.
    void networkFields_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("hostError");
        QTest::addColumn<QString>("puertoError");
        // Expected error lines come from the validators themselves, so the rows follow any change
        // in wording; one message covers every host that contains a space.
        const QString noHost = validarHost({}), spaces = validarHost(QStringLiteral("a b")),
                      badPort = validarPuerto({});
        QTest::addRow("address and port") << "192.168.1.50"
                                          << "9100" << true << ""
                                          << "";
        QTest::addRow("name and other port") << "cocina.local"
                                             << "9101" << true << ""
                                             << "";
        QTest::addRow("spaces around are dropped") << "  10.0.0.7 "
                                                   << " 65535 " << true << ""
                                                   << "";
        // Together with the 0, 65536 and -1 rows, this fixes the accepted port range at 1 to
        // 65535, both ends included.
        QTest::addRow("port 1") << "10.0.0.7"
                                << "1" << true << ""
                                << "";
        QTest::addRow("empty host") << ""
                                    << "9100" << false << noHost << "";
        QTest::addRow("blank host") << "   "
                                    << "9100" << false << noHost << "";
        QTest::addRow("host with a space") << "mi impresora"
                                           << "9100" << false << spaces << "";
        QTest::addRow("port 0") << "10.0.0.7"
                                << "0" << false << "" << badPort;
        QTest::addRow("port 65536") << "10.0.0.7"
                                    << "65536" << false << "" << badPort;
        QTest::addRow("negative port") << "10.0.0.7"
                                       << "-1" << false << "" << badPort;
        QTest::addRow("port in words") << "10.0.0.7"
                                       << "nueve" << false << "" << badPort;
        QTest::addRow("empty port") << "10.0.0.7"
                                    << "" << false << "" << badPort;
        QTest::addRow("both wrong") << ""
                                    << "0" << false << noHost << badPort;
    }
    void networkFields()
    {
        QFETCH(QString, host);
        QFETCH(QString, puerto);
        QFETCH(bool, stored);
        QFETCH(QString, hostError);
        QFETCH(QString, puertoError);
        ImpresorasState s(ImpresorasCfg{}, SISTEMA);
        // The role is switched to network first, then port, then host, so the destination can only
        // become complete at the last step. Until both fields pass, cfg() keeps the previous
        // destination.
        s.red(Rol::cocina);
        s.puerto(Rol::cocina, puerto);
        s.host(Rol::cocina, host);
        QCOMPARE(s.campos(Rol::cocina).errorHost, hostError);
        QCOMPARE(s.campos(Rol::cocina).errorPuerto, puertoError);
        // listo is true exactly when both fields pass, and so when cfg() has taken the typed
        // destination.
        QCOMPARE(s.listo(Rol::cocina), stored);
        if (stored)
            QCOMPARE(s.cfg().cocina, red(host.trimmed(), puerto.trimmed().toInt()));
        else
            QCOMPARE(s.cfg().cocina, Destino{}); // still asks: nothing half-typed was stored
        // Editing one role must leave the other roles as they were.
        QCOMPARE(s.cfg().recibos, Destino{});
    }

    // A bad edit leaves the last good destination stored; fixing it stores the new one.
    void badEditKeepsTheLastGoodValue()
    {
        ImpresorasCfg c;
        c.barra = red(QStringLiteral("barra.local"), 9100, Papel::mm58);
        // Starts from a stored 58 mm network destination, so campos() must show its host and port
        // as text.
        ImpresorasState s(c, SISTEMA);
        QCOMPARE(s.campos(Rol::barra).host, QStringLiteral("barra.local"));
        QCOMPARE(s.campos(Rol::barra).puerto, QStringLiteral("9100"));
        // 91000 is above 65535: refused, and cfg() keeps 9100.
        QVERIFY(!s.puerto(Rol::barra, QStringLiteral("91000")));
        // A paper change is also refused while the port is wrong, yet the choice is kept. When the
        // port is fixed at 9101, the stored destination carries 80 mm, not the earlier 58 mm.
        QVERIFY(!s.papel(Rol::barra, Papel::mm80)); // not while the port is wrong
        QVERIFY(!s.listo(Rol::barra));
        QCOMPARE(s.cfg().barra, c.barra);
        QVERIFY(s.puerto(Rol::barra, QStringLiteral("9101")));
        QCOMPARE(s.cfg().barra, red(QStringLiteral("barra.local"), 9101, Papel::mm80));
        // Asking again keeps what was typed for when the network printer is chosen back.
        QVERIFY(!s.host(Rol::barra, QStringLiteral("otra impresora")));
        // Switching to asking succeeds even with a bad host typed. It clears the shown error and
        // keeps the last good host in cfg(), so it is there if the network printer is chosen
        // again.
        QVERIFY(s.preguntar(Rol::barra));
        QCOMPARE(s.campos(Rol::barra).errorHost, QString());
        QCOMPARE(s.cfg().barra.tipo, Destino::Tipo::preguntar);
        QCOMPARE(s.cfg().barra.host, QStringLiteral("barra.local"));
        // Going back to network brings back the typed text "otra impresora", so the switch is
        // refused and its error line shows again.
        QVERIFY(!s.red(Rol::barra));
        QCOMPARE(s.campos(Rol::barra).errorHost, validarHost(QStringLiteral("otra impresora")));
    }

    void systemPrinter()
    {
        ImpresorasCfg c;
        // Vieja is stored for reports but is not among the system printers.
        c.reportes = {Destino::Tipo::sistema, QStringLiteral("Vieja"), {}, 9100, Papel::mm80};
        ImpresorasState s(c, SISTEMA);
        // A printer stored earlier and gone from the system stays in the list, marked as such.
        QCOMPARE(s.impresoras(), (QStringList{"Caja", "Oficina", "Vieja"}));
        QVERIFY(!s.instalada(QStringLiteral("Vieja")));
        QVERIFY(s.instalada(QStringLiteral("Caja")));
        QVERIFY(s.sistema(Rol::recibos, QStringLiteral("Caja")));
        QCOMPARE(s.cfg().recibos.tipo, Destino::Tipo::sistema);
        QCOMPARE(s.cfg().recibos.impresora, QStringLiteral("Caja"));
        QCOMPARE(s.destino(Rol::recibos), s.cfg().recibos);
        // An empty printer name is refused, and cocina keeps asking.
        QVERIFY(!s.sistema(Rol::cocina, QString()));
        QCOMPARE(s.cfg().cocina.tipo, Destino::Tipo::preguntar);
    }

    void routingAndSwitches()
    {
        // Built with no system printers, since routing and switches do not use them.
        ImpresorasState s(ImpresorasCfg{}, {});
        QVERIFY(s.ruta(QStringLiteral("Bebidas"), Rol::barra));
        QCOMPARE(s.cfg().rolDe(QStringLiteral("Bebidas")), Rol::barra);
        QCOMPARE(s.cfg().rolDe(QStringLiteral("Postres")), Rol::cocina);
        // Sending Bebidas back to the kitchen empties the map: only categories routed somewhere
        // other than the kitchen are kept, and rolDe gives the kitchen for any category not
        // listed.
        QVERIFY(s.ruta(QStringLiteral("Bebidas"), Rol::cocina));
        QVERIFY(s.cfg().categorias.empty());
        QVERIFY(s.gaveta(true) && s.cfg().abrirGaveta);
        QVERIFY(s.reciboAlCobrar(true) && s.cfg().reciboAlCobrar);
        QVERIFY(s.cocinaAlAgregar(true) && s.cfg().cocinaAlAgregar);
        // 1 to 3 copies are accepted; 4 and 0 are refused, and the count stays at 3.
        QVERIFY(s.copias(3));
        QVERIFY(!s.copias(4));
        QVERIFY(!s.copias(0));
        QCOMPARE(s.cfg().copias, 3);
    }

    void categoriesOfTheMenuAndTheDishes()
    {
        auto plato = [](const QString& cat) {
            Plato p;
            p.cat = cat;
            return share(p);
        };
        // The dishes bring one new category twice and one empty category.
        const Lista<Plato> platos{plato(QStringLiteral("Bebidas")), plato(QStringLiteral("Cócteles")),
                                  plato(QString()), plato(QStringLiteral("Cócteles"))};
        // The menu's four categories come first, in their order, then each dish category not
        // already listed, once; empty categories are skipped.
        QCOMPARE(ImpresorasState::categorias(platos),
                 (QStringList{"Entradas", "Platos fuertes", "Postres", "Bebidas", "Cócteles"}));
    }
};

QTEST_GUILESS_MAIN(TstImpresorasState)
#include "tst_impresoras_state.moc"
