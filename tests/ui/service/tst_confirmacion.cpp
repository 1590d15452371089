// A charge, a return and a purchase are confirmed on screen only once the store has them on disk.
#include "../menu/menu_fixture.h"
#include "store/key_catalog.h"
#include "ui/app_fixture.h"
#include "ui/frame/overlay.h"
#include "ui/menu/compras.h"
#include "ui/service/cierre_mesa.h"
#include "ui/service/comanda.h"
#include "ui/service/cuenta_rows.h"
#include "ui/service/mesa_grid.h"
#include "ui/service/mesas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace kelu;

namespace {
// Size limit in bytes given to each Persistence in init. fill() pads the store to just under it,
// so a new record no longer fits.
constexpr std::uint64_t CAPACITY = 16 * 1024;
// Key of the padding text that fill() writes. refusedIsNotConfirmedAndRetriedOnce deletes it to
// make room again.
const QString RELLENO = QStringLiteral("relleno");

// Counts matches, and since each search resumes one byte after the last hit, overlapping matches
// count too: count("aaa", "aa") is 2 and count("aXaXa", "a") is 3.
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
} // namespace

// Runs each scenario once per way of making a change. AppFixture supplies the m_p, m_tmp and m_n
// members and the app(), find() and all() helpers used here.
class TstConfirmacion : public QObject, public AppFixture
{
    Q_OBJECT

    // One way a change is made and confirmed on screen.
    struct Flow
    {
        QString key;                          // the list the new record goes to
        std::string marker;                   // once in each stored record of it
        std::function<void()> open;           // the screen, ready for the press
        std::function<void()> press;          // the press that makes the change
        std::function<void()> again;          // the same press, arriving before any answer
        std::function<bool()> confirmed;      // the confirmation shows
        // The flow's saving state as the tests read it: Guardando while the store's answer is
        // held, Rechazado after a refusal, empty once nothing is pending.
        std::function<std::optional<Guardado>()> guardado;
        std::function<void()> close;          // the screen or dialog goes away
    };

    QString m_flow;

    Comanda* comanda() { return find<Comanda>(QStringLiteral("comandaScreen")); }
    CierreMesa* cierre() { return find<CierreMesa>(QStringLiteral("cierreMesa")); }
    Compras* compras() { return find<Compras>(QStringLiteral("comprasScreen")); }
    // Several screens can carry a button with the same objectName (cobrarButton exists on both the
    // order screen and the check-out), so this returns the first visible one, or null if none is
    // shown.
    QPushButton* shown(const QString& name)
    {
        for (auto* b : all<QPushButton>(name))
            if (b->isVisible())
                return b;
        return nullptr;
    }
    // True if any noGuardadoLabel is visible, which is the on-screen sign that a change was not
    // stored.
    bool warned()
    {
        for (auto* l : all<QLabel>(QStringLiteral("noGuardadoLabel")))
            if (l->isVisible())
                return true;
        return false;
    }
    // Waits until a visible, enabled button of that name exists. On timeout QTRY_VERIFY records
    // the failure and returns from click without pressing anything.
    void click(const QString& name)
    {
        QPushButton* b = nullptr;
        QTRY_VERIFY((b = shown(name)) && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Goes to the map and presses the charge zone of card 0, which is Mesa 1 from init. It first
    // waits for a non-zero grid width so hitRect points into a laid-out card.
    void openCierre()
    {
        app().go(QStringLiteral("mesas"));
        MesaGrid* g = nullptr;
        QTRY_VERIFY((g = find<Mesas>(QStringLiteral("mesasScreen"))->grid()) && g->width() > 0);
        QTest::mouseClick(g, Qt::LeftButton, {}, g->hitRect(0, MesaGrid::Hit::Cobrar).center());
        QTRY_VERIFY(cierre() && cierre()->isVisible());
    }
    // The minus rectangle is empty until the check-out is in edit mode, so the wait also waits for
    // that mode before pressing row 0.
    void minus()
    {
        CuentaRows* rows = nullptr;
        QTRY_VERIFY((rows = cierre()->rows()) && !rows->minusRect(0).isEmpty());
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->minusRect(0).center());
    }

    // Any name other than comanda, mesa or devolucion builds the purchase flow. Each marker is a
    // field name that appears once per stored record of its list ("method" for sales, "origen" for
    // returns, "tipo" for purchases), which is how onDisk counts records.
    Flow flow(const QString& name)
    {
        Flow f;
        if (name == QLatin1String("comanda")) {
            f.key = keys::ventas;
            f.marker = "\"method\":";
            f.open = [this] {
                app().irComanda();
                // The order state is set directly, and rebuild() then makes the screen show it, so
                // cobrarButton can be pressed.
                comanda()->state().origen = QStringLiteral("Para llevar");
                comanda()->state().agregar(*app().data().platos.value()[0]);
                comanda()->state().method = QStringLiteral("efectivo");
                comanda()->rebuild();
            };
            f.press = [this] { click(QStringLiteral("cobrarButton")); };
            // The second attempt calls the handler directly, so it reaches the code even if the
            // button no longer takes clicks while saving.
            f.again = [this] { comanda()->cobrar(); };
            f.confirmed = [this] { return find(QStringLiteral("doneView")) != nullptr; };
            f.guardado = [this] { return comanda()->state().guardado; };
            f.close = [this] { app().go(QStringLiteral("home")); };
        } else if (name == QLatin1String("mesa")) {
            f.key = keys::ventas;
            f.marker = "\"method\":";
            f.open = [this] {
                openCierre();
                // Choosing the payment method is what enables cobrarButton on the check-out.
                click(QStringLiteral("metodoButton"));
            };
            f.press = [this] { click(QStringLiteral("cobrarButton")); };
            f.again = [this] { cierre()->cobrar(); };
            f.confirmed = [this] { return cierre()->vista() == CierreMesa::Vista::Hecha; };
            f.guardado = [this] { return cierre()->guardado(); };
            f.close = [this] { cierre()->close(); };
        } else if (name == QLatin1String("devolucion")) {
            f.key = keys::devoluciones;
            f.marker = "\"origen\":";
            f.open = [this] {
                openCierre();
                // Edit mode is where the rows show the minus that press() uses.
                click(QStringLiteral("editarButton"));
            };
            f.press = [this] { minus(); };
            f.again = [this] { cierre()->devolver(1); };
            // The account shows one cachapa of two, and takes changes again.
            f.confirmed = [this] {
                // Init seats two Cachapas, so one return leaves "1×" in row 0, and rows are
                // enabled again only after saving ends.
                return cierre()->rows() && cierre()->rows()->isEnabled() &&
                       cierre()->rows()->texts(0).value(1) == QStringLiteral("1×");
            };
            f.guardado = [this] { return cierre()->guardado(); };
            f.close = [this] { cierre()->close(); };
        } else {
            f.key = keys::compras;
            f.marker = "\"tipo\":";
            f.open = [this] {
                app().lock().open();
                app().go(QStringLiteral("compras"));
                QTest::keyClicks(find<QLineEdit>(QStringLiteral("descEdit")), QStringLiteral("Servilletas"));
                QTest::keyClicks(find<QLineEdit>(QStringLiteral("montoEdit")), QStringLiteral("3"));
            };
            f.press = [this] { click(QStringLiteral("registrarGastoButton")); };
            f.again = [this] { compras()->guardarFunc(); };
            // Confirmation here is the presence of the purchase toast.
            f.confirmed = [this] { return !all<Notice>(QStringLiteral("toastCompras")).isEmpty(); };
            f.guardado = [this] { return compras()->guardado(); };
            f.close = [this] { app().go(QStringLiteral("home")); };
        }
        return f;
    }

    // One data row per flow, each row named after its flow.
    static void flows()
    {
        QTest::addColumn<QString>("flow");
        for (const char* f : {"comanda", "mesa", "devolucion", "gasto"})
            QTest::addRow("%s", f) << QString::fromLatin1(f);
    }

    // Record count of the in-memory list. Any key other than ventas or devoluciones is read as
    // compras.
    std::size_t inMemory(const QString& key)
    {
        auto& d = app().data();
        return key == keys::ventas ? d.ventas.value().size()
               : key == keys::devoluciones ? d.devoluciones.value().size()
                                           : d.compras.value().size();
    }
    // What the file holds, read apart from the store (whose reads answer from memory).
    std::size_t onDisk(const Flow& f)
    {
        // Flushing first puts everything the store holds into the file before a separate
        // connection reads it.
        m_p->store().flush();
        std::size_t n = 0;
        {
            // A second connection named "apart" opens the same c<m_n>.db that init created. Each
            // stored value holds a whole list, so records are counted by their markers, not by
            // rows.
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("apart"));
            db.setDatabaseName(m_tmp.filePath(QStringLiteral("c%1.db").arg(m_n)));
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT value FROM items WHERE key = ?"));
                q.addBindValue(f.key);
                q.exec();
                while (q.next())
                    n += count(q.value(0).toByteArray().toStdString(), f.marker);
            }
        }
        // The inner block has already destroyed db and q, so no live handle remains when the
        // connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("apart"));
        return n;
    }
    // Fills the store up to a few bytes short of its capacity.
    void fill()
    {
        // Worked example: if used is 3000 bytes, the padding is 16384 − 3000 − 8 = 13376 bytes,
        // leaving 8 bytes free.
        std::uint64_t used = 0;
        m_p->store().withDb([&used](StoreDb& db) { used = db.storedSize(); });
        m_p->store().setText(RELLENO, std::string(CAPACITY - used - 8, 'x'));
        m_p->store().flush();
        // Lets events queued by the flush be handled before the test presses.
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        // Pre-incrementing m_n gives every test a fresh file, and onDisk rebuilds the same name
        // from m_n.
        m_p = std::make_unique<Persistence>(m_tmp.filePath(QStringLiteral("c%1.db").arg(++m_n)), nullptr, CAPACITY);
        m_app = std::make_unique<App>(*m_p);
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        // The seed lists are set only after the store's lists have been read.
        QTRY_VERIFY(m_app->data().listsRead());
        auto& d = app().data();
        d.ings.set({mkIng("maiz", "Maíz", "g", 5000, 0.01)});
        d.platos.set({mkPlato(1, "Cachapa", "Platos fuertes", 6, {{"maiz", 100}})});
        Mesa m;
        m.id = 1;
        m.name = QStringLiteral("Mesa 1");
        m.state = QStringLiteral("ocupada");
        // Two Cachapas at 6 each, which the return flow takes down to one.
        m.cuenta.append(LineaCuenta{1, QStringLiteral("Cachapa"), QStringLiteral("🫓"), 6, 2, {}});
        d.mesas.set({share(m)});
        // Flushing puts the seed on disk before fill() measures the stored size or onDisk counts
        // records.
        m_p->store().flush();
        QCoreApplication::processEvents();
    }
    void cleanup() { stop(); }

    // While a return waited for the disk the dialog still showed the account before it.
    void returnShowsTheShortenedAccountWhileSaving()
    {
        const Flow f = flow(QStringLiteral("devolucion"));
        f.open();
        // From here until gate.open() the store's answer is held back, the state the test
        // inspects.
        Gate gate(m_p->store());
        f.press();
        // The shortened account must show while the answer is still held, not only after it
        // arrives.
        QTRY_COMPARE(cierre()->rows()->texts(0).value(1), QStringLiteral("1×"));
        QCOMPARE(f.guardado(), std::optional<Guardado>(Guardado::Guardando));
        // While the return is saving, the rows take no further changes.
        QVERIFY(!cierre()->rows()->isEnabled());
        QCOMPARE(shown(QStringLiteral("cobrarButton"))->text(), GUARDANDO_TEXT);
        gate.open();
        QTRY_VERIFY(f.confirmed());
    }

    void confirmedOnlyOnceOnDisk_data() { flows(); }
    void confirmedOnlyOnceOnDisk()
    {
        QFETCH(QString, flow);
        const Flow f = this->flow(flow);
        f.open();
        Gate gate(m_p->store());
        f.press();
        // Gives the press time to reach memory while the gate still holds the disk answer.
        QTest::qWait(60);
        // In memory at once, but not confirmed while the disk does not have it; a second press
        // meanwhile makes nothing.
        QCOMPARE(inMemory(f.key), 1u);
        QVERIFY(!f.confirmed());
        QCOMPARE(f.guardado(), std::optional<Guardado>(Guardado::Guardando));
        QVERIFY(!warned());
        // A second attempt while Guardando must add no record, as the count after it shows.
        f.again();
        QCOMPARE(inMemory(f.key), 1u);
        gate.open();
        // Saving must clear before confirmation is checked, and must still be clear afterwards.
        QTRY_VERIFY(!f.guardado());
        QTRY_VERIFY(f.confirmed());
        QVERIFY(!f.guardado());
        QCOMPARE(onDisk(f), 1u);
    }

    void refusedIsNotConfirmedAndRetriedOnce_data() { flows(); }
    void refusedIsNotConfirmedAndRetriedOnce()
    {
        QFETCH(QString, flow);
        const Flow f = this->flow(flow);
        f.open();
        // Filling happens after open(), so the setup still fits and only the change itself
        // overflows.
        fill();
        f.press();
        QTRY_COMPARE(f.guardado(), std::optional<Guardado>(Guardado::Rechazado));
        QVERIFY(!f.confirmed());
        QTRY_VERIFY(warned());
        QCOMPARE(inMemory(f.key), 1u);
        QCOMPARE(onDisk(f), 0u);
        // Still full: the retry is refused too, and records nothing more.
        QPushButton* retry = nullptr;
        // The purchase screen retries through its own register button. The other flows retry
        // through cobrarButton.
        QTRY_VERIFY((retry = shown(flow == QLatin1String("gasto") ? QStringLiteral("registrarGastoButton")
                                                                   : QStringLiteral("cobrarButton"))));
        QCOMPARE(retry->text(), REINTENTAR_TEXT);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(f.guardado(), std::optional<Guardado>(Guardado::Rechazado));
        QCOMPARE(inMemory(f.key), 1u);
        // Space freed: the same change is stored, once, and only now confirmed.
        m_p->store().del(RELLENO);
        QTRY_VERIFY((retry = shown(flow == QLatin1String("gasto") ? QStringLiteral("registrarGastoButton")
                                                                   : QStringLiteral("cobrarButton"))) &&
                    retry->isEnabled());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(f.confirmed());
        QVERIFY(!warned());
        QCOMPARE(inMemory(f.key), 1u);
        QCOMPARE(onDisk(f), 1u);
    }

    void closedBeforeTheAnswer_data() { flows(); }
    void closedBeforeTheAnswer()
    {
        QFETCH(QString, flow);
        const Flow f = this->flow(flow);
        f.open();
        {
            Gate gate(m_p->store());
            f.press();
            QTest::qWait(20);
            f.close();
            // All three screens must be gone before the answer arrives.
            QTRY_VERIFY(!cierre() && !comanda() && !compras());
        }
        // The answer finds nobody to tell; what was stored stays stored.
        QCOMPARE(onDisk(f), 1u);
        // Gives any late answer time to be delivered to the closed screens, then checks that no
        // second record appeared in memory.
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCOMPARE(inMemory(f.key), 1u);
    }
};

QTEST_MAIN(TstConfirmacion)
#include "tst_confirmacion.moc"
