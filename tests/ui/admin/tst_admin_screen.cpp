/*
 * Drives the program's administration screen end to end through its widgets and checks both the
 * in-memory data and what the store has written. init fixes the clock at 21:05:30 on HOY, then
 * builds a new AdminFixture for each test. A test starts the program on a fresh store (plain, with
 * a backup folder, or with a small capacity), unlocks it with openAdmin, and then clicks, types
 * and navigates by object name. The results are read back from AppData, from the store through
 * stored() or onDisk(), from the printed Documento list or network Listener, and from backup or
 * Excel files. cleanup undoes the chooser, the fixture and the fixed clock, in that order.
 */
#include "../../print/printer_listener.h"
#include "../app_fixture.h"
#include "host/backup_service.h"
#include "model/clock.h"
#include "model/json.h"
#include "model/money.h"
#include "print/escpos.h"
#include "store/key_catalog.h"
#include "ui/admin/admin.h"
#include "ui/admin/borrar_card.h"
#include "ui/admin/cierre_view.h"
#include "ui/admin/cierres_view.h"
#include "ui/admin/perfil_card.h"
#include "ui/admin/respaldo_state.h"
#include "ui/frame/guardado.h"
#include "ui/frame/pin.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"
#include "ui/print/print_service.h"
#include "ui/reports/exportar_excel.h"
#include "xlsx_reader.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kelu;

namespace {

// The fixed business day every test runs on. The screen texts expected below name it as a Monday.
const QDate HOY(2024, 1, 15);

// Local time h:m on HOY, in milliseconds since the epoch, returned as a double to match the ts
// fields of sales, purchases and returns. For example, at(13, 0) is 13:00 on HOY, eight hours
// before the fixed clock's 21:05.
double at(int h, int m)
{
    return static_cast<double>(QDateTime(HOY, QTime(h, m)).toMSecsSinceEpoch());
}

// Wraps a single record into a one-element list of shared records, the shape the data lists' set()
// takes; the value is moved into share().
template <class T> Lista<T> one(T v)
{
    return {share(std::move(v))};
}

// Three sales today: 5.00 and 7.50 in cash, 3.00 by Pago Móvil.
Lista<Venta> ventasDeHoy()
{
    // All three sales are stamped 13:00 on HOY, so they count for the day closed at 21:05. They
    // add up to 15.50 in all and 12.50 in cash, the figures the closing tests expect. Their ids
    // are left at the default.
    Lista<Venta> ventas;
    // Each pair is a total and a method code; the codes are plain ASCII, so fromLatin1 converts
    // them exactly.
    for (auto [total, method] :
         std::initializer_list<std::pair<double, const char*>>{{5.0, "efectivo"}, {7.5, "efectivo"}, {3.0, "pm"}}) {
        Venta v;
        v.ts = at(13, 0);
        v.total = total;
        v.method = QString::fromLatin1(method);
        ventas.push_back(share(v));
    }
    return ventas;
}

// Flushes the store before reading the key's text. A key with no text comes back as the marker
// "<absent>", so a contains() check against a missing key fails visibly instead of matching
// nothing.
QString stored(Persistence& p, const QString& key)
{
    p.store().flush();
    return QString::fromStdString(p.store().text(key).value_or("<absent>"));
}

// Decodes a data URL's picture by taking everything after the first comma as base64. If there is
// no comma, indexOf returns -1 and mid(0) takes the whole string.
QImage decodedLogo(const QString& url)
{
    return QImage::fromData(QByteArray::fromBase64(url.mid(url.indexOf(QLatin1Char(',')) + 1).toLatin1()));
}

} // namespace

// The program on a fresh store, with a backup folder of its own when asked.
class AdminFixture : public AppFixture
{
public:
    // A fresh database file each call: m_n is bumped first, so a second start in the same test
    // gets "b2.db". The file is paired with a BackupService writing into the "copias" folder. The
    // window is shown at 1280x800 and the call returns only once it is exposed and the data lists
    // have been read, so a test never acts on an empty AppData.
    void startWithBackups()
    {
        m_service = std::make_shared<const BackupService>(m_tmp.filePath(QStringLiteral("copias")));
        m_p = std::make_unique<Persistence>(m_tmp.filePath(QStringLiteral("b%1.db").arg(++m_n)), m_service);
        m_app = std::make_unique<App>(*m_p);
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        QTRY_VERIFY(m_app->data().listsRead());
    }
    // The lock is opened before navigating, because going to "admin" while locked shows the PIN
    // gate instead (see lockedAdminAsksForThePin). Fails the test if no widget named adminScreen
    // exists afterwards.
    void openAdmin()
    {
        app().lock().open();
        app().go(QStringLiteral("home"));
        app().go(QStringLiteral("admin"));
        QVERIFY(find<Admin>(QStringLiteral("adminScreen")));
    }
    // A store that holds only this much text, to see a write refused.
    void startSmall(std::uint64_t capacity)
    {
        // Same start-up sequence as startWithBackups, but with no backup service and a capacity
        // limit passed to Persistence. The file uses the "s" prefix, which storePath rebuilds from
        // the same counter.
        m_p = std::make_unique<Persistence>(m_tmp.filePath(QStringLiteral("s%1.db").arg(++m_n)), nullptr, capacity);
        m_app = std::make_unique<App>(*m_p);
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        QTRY_VERIFY(m_app->data().listsRead());
    }
    // The stored records of a list as the file holds them, read apart from the store (whose
    // reads answer from memory).
    QStringList onDisk(const QString& key)
    {
        // Flushing first puts the store's pending writes in the file before a second connection
        // reads it.
        m_p->store().flush();
        QStringList out;
        {
            // A separate connection named "apart" opens the same SQLite file, so rows come from
            // disk and not from the store's memory. If it cannot open, an empty list is returned.
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("apart"));
            db.setDatabaseName(storePath());
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT value FROM items WHERE key = ?"));
                q.addBindValue(key);
                q.exec();
                // One entry per row stored under the key, each decoded as UTF-8.
                while (q.next())
                    out << QString::fromUtf8(q.value(0).toByteArray());
            }
        }
        // The inner block ends first, so the database handle and query are destroyed before the
        // named connection is removed; Qt warns when a connection is removed while still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("apart"));
        return out;
    }
    // Only meaningful for the "s" naming of startSmall: it rebuilds the file name from the current
    // m_n, so the name tracks the most recent startSmall call.
    QString storePath() const { return m_tmp.filePath(QStringLiteral("s%1.db").arg(m_n)); }
    // A click where the user would make it: the screen scrolled to the button first.
    void click(QWidget* w)
    {
        QVERIFY(w);
        // Without this, a screen built moments ago may not have its geometry yet, and the scroll
        // and position checks below would work on stale sizes.
        QCoreApplication::processEvents(); // a screen just built is laid out first
        // Only widgets inside the screen's scroll area are scrolled to. The margin is 0
        // horizontally and 80 pixels vertically, and a button still off the viewport after that
        // fails the test rather than receiving a click no user could make.
        if (auto* scroll = find<QScrollArea>(QStringLiteral("screenScroll")); scroll && scroll->isAncestorOf(w)) {
            scroll->ensureWidgetVisible(w, 0, 80);
            QVERIFY(scroll->viewport()->rect().contains(w->mapTo(scroll->viewport(), w->rect().center())));
        }
        // Widgets outside any scroll area get clicked directly.
        QTest::mouseClick(w, Qt::LeftButton);
    }
    QStringList backupFiles() const
    {
        // Names only, filtered to files matching kelu-*.json in the backup folder.
        return QDir(m_tmp.filePath(QStringLiteral("copias"))).entryList({QStringLiteral("kelu-*.json")}, QDir::Files);
    }
    // Returns the whole file as UTF-8 text.
    QString backupText(const QString& name) const
    {
        QFile f(m_tmp.filePath(QStringLiteral("copias/") + name));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // Writes raw bytes under a name in the fixture's temporary folder and returns the full path.
    // The logo test uses it to offer both a real image and a text file as picture candidates.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_tmp.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private:
    // Shared with the Persistence built in startWithBackups; empty in stores started any other
    // way.
    std::shared_ptr<const BackupService> m_service;
};

// Each private slot is one test case; init and cleanup wrap every one of them.
class TstAdminScreen : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Fixed before the fixture exists, so every screen, badge and timestamp the program builds
        // sees 21:05:30 on HOY.
        Clock::setFixed(QDateTime(HOY, QTime(21, 5, 30)).toMSecsSinceEpoch());
        f = std::make_unique<AdminFixture>();
    }
    // The chooser is cleared first, because the logo test installs one that captures that test's
    // local variables by reference. The fixture is then destroyed before the real clock returns.
    void cleanup()
    {
        PerfilCard::setChooser({});
        f.reset();
        Clock::useSystem();
    }

    // start() leaves the lock closed, so asking for admin must show the gate and must not build
    // the admin screen.
    void lockedAdminAsksForThePin()
    {
        f->start();
        f->app().go(QStringLiteral("admin"));
        QVERIFY(f->find(QStringLiteral("gate")));
        QVERIFY(!f->find(QStringLiteral("adminScreen")));
    }

    void bloquearLocksAndShowsHome()
    {
        f->start();
        f->openAdmin();
        // Clicking the lock button both closes the lock and navigates home; the checks below
        // confirm the frame, the lock and the home screen.
        f->click(f->find<QPushButton>(QStringLiteral("bloquearButton")));
        QTRY_COMPARE(f->app().frame().screen(), QStringLiteral("home"));
        QVERIFY(!f->app().lock().unlocked());
        QTRY_VERIFY(f->find(QStringLiteral("home")));
        // A locked home screen does not show the profit card.
        QVERIFY(!f->find(QStringLiteral("gananciaCard")));
    }

    void sectionsInOrder()
    {
        f->start();
        f->openAdmin();
        QStringList titles;
        // Only labels marked with the "section" role count as titles. findChildren returns them in
        // creation order, which is the order on screen being checked.
        for (auto* l : f->find(QStringLiteral("adminScreen"))->findChildren<QLabel*>())
            if (l->property("role").toString() == QLatin1String("section"))
                titles << l->text();
        QCOMPARE(titles, (QStringList{"SEGURIDAD · CLAVE DE ACCESO", "MESAS DEL LOCAL", "DÍA DEL NEGOCIO",
                                      "CIERRE DEL DÍA", "CIERRES ANTERIORES", "IMPUESTOS Y CARGOS",
                                      "EMPAQUE PARA LLEVAR", "TASA DE CAMBIO", "DATOS DEL RECIBO", "IMPRESORAS",
                                      "COPIA DE SEGURIDAD", "DATOS COMPARTIDOS", "DATOS DEL NEGOCIO"}));
        // The security text shows the PIN in bold while it is still the default.
        QVERIFY(f->find<QLabel>(QStringLiteral("seguridadLabel"))->text().contains(QStringLiteral("<b>0735</b>")));
        QVERIFY(f->find(QStringLiteral("respaldoCard")));
    }

    // "Imprimir prueba" prints the short test page, with the business name of the moment.
    void pruebaPrintsTheTestPage()
    {
        f->start();
        QList<Documento> printed;
        f->app().print().setBackend([&](const Documento& doc) { printed << doc; });
        f->openAdmin();
        Perfil perfil;
        perfil.nombre = QStringLiteral("Doña Rosa");
        // The name is set after the admin screen is already built, so the page shows the business
        // name at print time and not the name the screen started with.
        f->app().data().perfil.set(perfil);
        f->click(f->find<QPushButton>(QStringLiteral("cocinaPruebaButton")));
        QTRY_COMPARE(printed.size(), 1);
        const QStringList lines = printed[0].text();
        QCOMPARE(lines.mid(0, 2), (QStringList{"Doña Rosa", "Prueba de impresión"}));
        // The date and time come from the fixed clock: 15 January 2024, 21:05, with seconds
        // dropped.
        for (const char* line : {"[ Cocina ]", "15/1/2024 · 21:05", "Pabellón, ñame, café"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // The test page goes to the printer shown on the card, with no dialog.
    void pruebaGoesToTheNetworkPrinter()
    {
        f->start();
        Listener printer;
        QVERIFY(printer.listen());
        ImpresorasCfg cfg;
        // The kitchen destination is a network printer on localhost at the listener's port, with
        // 58 mm paper.
        cfg.cocina = {Destino::Tipo::red, {}, QStringLiteral("127.0.0.1"), printer.port(), Papel::mm58};
        f->app().data().impresoras.set(cfg);
        int dialogs = 0;
        // This backend counts documents that take the dialog path; with a network destination it
        // must stay at zero.
        f->app().print().setBackend([&](const Documento&) { ++dialogs; });
        f->openAdmin();
        f->click(f->find<QPushButton>(QStringLiteral("cocinaPruebaButton")));
        // The raw bytes reach the listener asynchronously over TCP, hence the ten-second wait.
        QTRY_COMPARE_WITH_TIMEOUT(printer.documents.size(), 1, 10000);
        // The sample line is compared in the byte encoding produced by textoPc858, as the printer
        // receives it.
        QVERIFY(printer.documents[0].contains(textoPc858(QStringLiteral("Pabellón, ñame, café"))));
        QVERIFY(printer.documents[0].endsWith(QByteArray("\x1dVB\x00", 4))); // fed and cut
        QCOMPARE(dialogs, 0);
    }

    void tableCounter()
    {
        f->start();
        f->openAdmin();
        auto* mas = f->find<QPushButton>(QStringLiteral("masMesasButton"));
        auto* menos = f->find<QPushButton>(QStringLiteral("menosMesasButton"));
        auto* count = f->find<QLabel>(QStringLiteral("mesasCountLabel"));
        // A fresh store starts with no tables.
        QCOMPARE(count->text(), QStringLiteral("0"));
        // Tables are made right here, not in another section.
        QCOMPARE(f->find<QLabel>(QStringLiteral("mesasHintLabel"))->text(),
                 QStringLiteral("Usa − y + para quitar o agregar mesas. No puedes quitar una mesa con cuenta abierta."));
        // Removal starts disabled at zero tables.
        QVERIFY(!menos->isEnabled());
        // The first table created is named "Mesa 1" with id 1 and is written to the store at once.
        f->click(mas);
        const auto& mesas = f->app().data().mesas.value();
        QCOMPARE(mesas.size(), 1u);
        QCOMPARE(mesas[0]->name, QStringLiteral("Mesa 1"));
        QCOMPARE(mesas[0]->id, 1);
        QVERIFY(stored(f->persistence(), keys::mesas).contains(QStringLiteral("\"Mesa 1\"")));
        QVERIFY(!menos->isEnabled()); // one table stays
        // Thirty-nine more clicks bring the count from 1 to 40, the point where the plus button
        // disables.
        for (int i = 1; i < 40; ++i)
            f->click(mas);
        QCOMPARE(count->text(), QStringLiteral("40"));
        QVERIFY(!mas->isEnabled());
        // A click on the disabled plus button changes nothing; the list stays at 40.
        f->click(mas);
        QCOMPARE(f->app().data().mesas.value().size(), 40u);
        // One removal brings the count to 39 and re-enables adding. No warning appears, because
        // the removed table had no open account.
        f->click(menos);
        QCOMPARE(count->text(), QStringLiteral("39"));
        QVERIFY(mas->isEnabled());
        QVERIFY(f->find(QStringLiteral("mesasWarningLabel"))->isHidden());
    }

    void lastTableWithAccountBlocksRemoval()
    {
        f->start();
        Lista<Mesa> list;
        // Three tables, and only the last one has an account line, so removing a table (which
        // takes the last one) would discard an open account.
        for (int i = 1; i <= 3; ++i) {
            Mesa m;
            m.id = i;
            m.name = QStringLiteral("Mesa %1").arg(i);
            if (i == 3)
                m.cuenta.append(LineaCuenta{1, QStringLiteral("Arepa"), QStringLiteral("🫓"), 3, 1, {}});
            list.push_back(share(m));
        }
        f->app().data().mesas.set(list);
        f->openAdmin();
        auto* menos = f->find<QPushButton>(QStringLiteral("menosMesasButton"));
        // Removal is blocked and the warning explains why, even though two empty tables exist
        // before the last one.
        QVERIFY(!menos->isEnabled());
        auto* warning = f->find<QLabel>(QStringLiteral("mesasWarningLabel"));
        QVERIFY(warning->isVisible());
        QCOMPARE(warning->text(), QStringLiteral("La última mesa tiene una cuenta abierta — ciérrala antes de reducir."));
    }

    void chargeBoxesStoreNumbersOrEmptyText()
    {
        f->start();
        f->openAdmin();
        auto* iva = f->find<QLineEdit>(QStringLiteral("ivaPctEdit"));
        // The box starts at 16.
        QCOMPARE(iva->text(), QStringLiteral("16"));
        iva->selectAll();
        // Clearing the box stores an empty string rather than a number, while the value reads as
        // 0.0.
        QTest::keyClick(iva, Qt::Key_Backspace);
        QVERIFY(stored(f->persistence(), keys::taxcfg).contains(QStringLiteral("\"ivaPct\":\"\"")));
        QCOMPARE(f->app().data().taxcfg.value().ivaPct.value(), 0.0);
        // A lone minus sign is not a number yet, so the stored value stays the empty string.
        QTest::keyClicks(iva, QStringLiteral("-"));
        QVERIFY(stored(f->persistence(), keys::taxcfg).contains(QStringLiteral("\"ivaPct\":\"\""))); // not a number
        // Typed after the "-", this makes "-2,5". The comma is read as the decimal separator,
        // giving -2.5, which is stored as a JSON number.
        QTest::keyClicks(iva, QStringLiteral("2,5"));
        QCOMPARE(*f->app().data().taxcfg.value().ivaPct.n, -2.5);
        QVERIFY(stored(f->persistence(), keys::taxcfg).contains(QStringLiteral("\"ivaPct\":-2.5")));
        // The box refuses letters, so its text stays as it was.
        QTest::keyClicks(iva, QStringLiteral("x")); // letters never reach the box
        QCOMPARE(iva->text(), QStringLiteral("-2,5"));

        auto* serv = f->find<QLineEdit>(QStringLiteral("servPctEdit"));
        serv->setFocus();
        // The Up key steps the service percentage; the box shows 10.5 with a point and the data
        // holds the same number.
        QTest::keyClick(serv, Qt::Key_Up);
        QCOMPARE(serv->text(), QStringLiteral("10.5"));
        QCOMPARE(*f->app().data().taxcfg.value().servPct.n, 10.5);

        auto* toggle = f->find<QAbstractButton>(QStringLiteral("ivaToggle"));
        auto* card = f->find(QStringLiteral("ivaCard"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("estadoLabel"))->text(), QStringLiteral("Se suma a las cuentas"));
        // Turning VAT off rewrites the whole tax setting. Service stays on with its 10.5 from
        // above, and the state label switches to "Desactivado".
        f->click(toggle);
        QVERIFY(!f->app().data().taxcfg.value().ivaOn);
        QVERIFY(f->app().data().taxcfg.value().servOn);
        QCOMPARE(*f->app().data().taxcfg.value().servPct.n, 10.5); // the rest carried over
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("estadoLabel"))->text(), QStringLiteral("Desactivado"));
        QVERIFY(stored(f->persistence(), keys::taxcfg).contains(QStringLiteral("\"ivaOn\":false")));
    }

    void packagingModeAndPrice()
    {
        f->start();
        f->openAdmin();
        auto* title = f->find<QLabel>(QStringLiteral("precioEmpaqueTitle"));
        // The title follows the packaging mode: "Precio" before switching, "Costo" after.
        QCOMPARE(title->text(), QStringLiteral("Precio por empaque ($)"));
        f->click(f->find<QPushButton>(QStringLiteral("costoButton")));
        QCOMPARE(f->app().data().empaque.value().modo, QStringLiteral("costo"));
        QVERIFY(stored(f->persistence(), keys::empaque).contains(QStringLiteral("\"modo\":\"costo\"")));
        QCOMPARE(title->text(), QStringLiteral("Costo por empaque ($)"));
        auto* precio = f->find<QLineEdit>(QStringLiteral("precioEmpaqueEdit"));
        precio->selectAll();
        QTest::keyClicks(precio, QStringLiteral("1.5"));
        QCOMPARE(*f->app().data().empaque.value().precio.n, 1.5);
        // Saved through the rate editor: every bolívar figure follows.
        auto* rate = f->find<QLineEdit>(QStringLiteral("bcvEdit"));
        rate->selectAll();
        QTest::keyClicks(rate, QStringLiteral("40"));
        QTest::keyClick(rate, Qt::Key_Return);
        QCOMPARE(f->app().data().bcv(), 40.0);
        QCOMPARE(stored(f->persistence(), keys::bcv).toDouble(), 40.0);
        // The bolívar label follows the rate: 1.5 × 40 = 60.00. QTRY is used because the label may
        // be repainted after the rate change is handled.
        QTRY_COMPARE(f->find<QLabel>(QStringLiteral("empaqueBsLabel"))->text(), QStringLiteral("Bs 60.00"));
        precio->selectAll();
        // An emptied price is stored as the empty string and shown as Bs 0.00.
        QTest::keyClick(precio, Qt::Key_Backspace);
        QVERIFY(stored(f->persistence(), keys::empaque).contains(QStringLiteral("\"precio\":\"\"")));
        QCOMPARE(f->find<QLabel>(QStringLiteral("empaqueBsLabel"))->text(), QStringLiteral("Bs 0.00"));
    }

    void pinChangeIsReachable()
    {
        f->start();
        f->openAdmin();
        // The warning shows while the PIN is still the default.
        QVERIFY(f->find(QStringLiteral("defaultWarningLabel"))->isVisible());
        QTest::keyClicks(f->find<QLineEdit>(QStringLiteral("nuevaEdit")), QStringLiteral("2580"));
        QTest::keyClicks(f->find<QLineEdit>(QStringLiteral("repetirEdit")), QStringLiteral("2580"));
        f->click(f->find<QPushButton>(QStringLiteral("guardarClaveButton")));
        // The new PIN is kept hashed, and checking it takes the default PIN as an argument as
        // well.
        QVERIFY(pin::isHashed(f->app().data().pinText()));
        QVERIFY(pin::check(f->app().data().pinText(), QStringLiteral("2580"), defaultPin()));
        QVERIFY(f->app().lock().unlocked()); // changing the PIN keeps the screen open
    }

    void businessDataStoredAsTypedLastKeystrokeKept()
    {
        f->start();
        Perfil p;
        // The RIF and logo are set beforehand, so editing the name must carry them into every save
        // of the profile.
        p.rif = QStringLiteral("J-12345678-9");
        p.logo = QStringLiteral("data:image/png;base64,AAAA");
        f->app().data().perfil.set(p);
        f->openAdmin();
        auto* nombre = f->find<QLineEdit>(QStringLiteral("nombreEdit"));
        QCOMPARE(f->find<QLineEdit>(QStringLiteral("rifEdit"))->text(), p.rif);
        QCOMPARE(f->find<QLineEdit>(QStringLiteral("dirEdit"))->placeholderText(), QStringLiteral("Av. Principal, Local 1"));
        // A long burst, spaces kept as typed.
        QString typed;
        // Twenty chunks, each with a leading and a trailing space, typed as one fast burst; the
        // stored name must keep every space.
        for (int i = 0; i < 20; ++i)
            typed += QStringLiteral(" Arepera La Esquina %1 ").arg(i);
        QTest::keyClicks(nombre, typed);
        QCOMPARE(f->app().data().perfil.value().nombre, typed);
        // The program stops right after the last keystroke. Reading the file through a new Store
        // then proves the final keystroke reached disk before shutdown.
        f->stop(); // the program ends right after the last keystroke
        Store store(f->storePath());
        const Perfil back = Perfil::fromJson(parseJson(store.text(keys::perfil).value()));
        QCOMPARE(back.nombre, typed);
        QCOMPARE(back.rif, p.rif);
        QCOMPARE(back.logo, p.logo);
    }

    void logoLoadedShownAndRemoved()
    {
        f->start();
        f->openAdmin();
        // A 2:1 picture, encoded as PNG into memory and then written to a file.
        QImage wide(1000, 500, QImage::Format_RGB32);
        wide.fill(Qt::darkBlue);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        wide.save(&buf, "PNG");
        const QString good = f->file(QStringLiteral("logo.png"), png);
        // A file with a picture's extension but text inside.
        const QString bad = f->file(QStringLiteral("notas.png"), "esto no es una imagen");
        QString next = good;
        int asked = 0;
        // Replaces the file dialog: each upload click asks this function, which counts the call
        // and returns whatever path next holds at that moment.
        PerfilCard::setChooser([&](QWidget*) {
            ++asked;
            return next;
        });
        auto* card = f->find<PerfilCard>(QStringLiteral("perfilCard"));
        auto* subir = f->find<QPushButton>(QStringLiteral("subirLogoButton"));
        auto* quitar = f->find<QPushButton>(QStringLiteral("quitarLogoButton"));
        auto* preview = f->find<LogoPreview>(QStringLiteral("logoPreview"));
        QCOMPARE(subir->text(), QStringLiteral("Subir logo"));
        QVERIFY(quitar->isHidden());
        // logoCargado carries true for an accepted picture and false for a rejected file.
        QSignalSpy loaded(card, &PerfilCard::logoCargado);

        f->click(subir);
        QVERIFY(loaded.wait());
        QCOMPARE(loaded.last().at(0).toBool(), true);
        const QString logo = f->app().data().perfil.value().logo;
        QVERIFY(logo.startsWith(QLatin1String("data:image/png;base64,")));
        // The 1000x500 picture is stored scaled to 200x100, keeping its 2:1 shape, as a PNG data
        // URL in the profile.
        QCOMPARE(decodedLogo(logo).size(), QSize(200, 100));
        QVERIFY(stored(f->persistence(), keys::perfil).contains(logo));
        // With a logo present, the upload button reads "Cambiar logo", the remove button shows and
        // the preview holds the picture.
        QCOMPARE(subir->text(), QStringLiteral("Cambiar logo"));
        QVERIFY(quitar->isVisible());
        QVERIFY(preview->hasPicture());

        // Not a picture: nothing changes.
        next = bad;
        // The text file is rejected: the signal carries false and the stored logo stays the
        // earlier one.
        f->click(subir);
        QVERIFY(loaded.wait());
        QCOMPARE(loaded.last().at(0).toBool(), false);
        QCOMPARE(f->app().data().perfil.value().logo, logo);

        // Nothing picked: nothing happens.
        next.clear();
        // An empty path from the chooser emits nothing within 200 ms. The chooser was still asked,
        // for a third time in all.
        f->click(subir);
        QVERIFY(!loaded.wait(200));
        QCOMPARE(asked, 3);

        // Removing stores an empty logo and returns the card to its no-logo look.
        f->click(quitar);
        QCOMPARE(f->app().data().perfil.value().logo, QString());
        QVERIFY(stored(f->persistence(), keys::perfil).contains(QStringLiteral("\"logo\":\"\"")));
        QCOMPARE(subir->text(), QStringLiteral("Subir logo"));
        QVERIFY(quitar->isHidden());
        QVERIFY(!preview->hasPicture());
    }

    void resetEmptiesTheListsKeepsTheRest()
    {
        // Backups are needed here, because the reset is expected to take a copy before deleting
        // anything.
        f->startWithBackups();
        AppData& d = f->app().data();
        // Every list the reset empties gets one record, so an emptied list is a real change.
        Ingrediente g;
        g.id = QStringLiteral("harina");
        g.name = QStringLiteral("Harina");
        d.ings.set(one(g));
        Plato pl;
        pl.id = 1;
        pl.name = QStringLiteral("Arepa");
        d.platos.set(one(pl));
        Venta v;
        v.id = 77;
        v.ts = at(12, 0);
        v.total = 9.5;
        v.method = QStringLiteral("pm");
        d.ventas.set(one(v));
        Compra c;
        c.id = 5;
        c.ts = at(9, 0);
        c.tipo = QStringLiteral("ingrediente");
        c.monto = 20;
        d.compras.set(one(c));
        Mesa m;
        m.id = 1;
        m.name = QStringLiteral("Mesa 1");
        d.mesas.set(one(m));
        Devolucion dv;
        dv.id = QStringLiteral("1-1");
        d.devoluciones.set(one(dv));
        // Settings the reset must keep are set to values other than their defaults, so keeping
        // them can be told apart from recreating them.
        TaxCfg t;
        t.ivaPct = NumOrBlank{};
        t.servOn = false;
        d.taxcfg.set(t);
        Perfil p;
        p.nombre = QStringLiteral("La Esquina");
        p.logo = QStringLiteral("data:image/png;base64,AAAA");
        d.perfil.set(p);
        EmpaqueCfg e;
        e.modo = QStringLiteral("costo");
        d.empaque.set(e);
        d.updateBcv(41.5);
        d.setLightTheme(true);
        f->app().lock().cambiarPin(QStringLiteral("2580"));
        // Written straight into the store, bypassing AppData, so these keys are checked only as
        // stored text.
        f->persistence().store().setText(keys::finanzas, R"({"margenManual":"30","semaforo":{"amarillo":50,"verde":60}})");
        f->persistence().store().setText(keys::gastosfijos, R"([{"id":1,"desc":"Alquiler","monto":300}])");
        // The saved closings are the history of days whose sales the reset deletes: they stay.
        f->persistence().store().setText(keys::cierres, R"([{"dia":"2024-01-14","hora":"22:10","tVentas":9.5}])");
        // Keys the reset must leave alone. Their stored text is captured now and compared byte for
        // byte afterwards.
        const QStringList kept{keys::theme, keys::taxcfg, keys::perfil, keys::empaque, keys::bcv,
                               keys::finanzas, keys::gastosfijos, keys::pin, keys::cierres};
        QMap<QString, QString> before;
        for (const auto& k : kept)
            before[k] = stored(f->persistence(), k);

        f->openAdmin();
        // The first button only opens a confirmation box; the second one deletes.
        f->click(f->find<QPushButton>(QStringLiteral("borrarDatosButton")));
        QVERIFY(f->find(QStringLiteral("confirmarBorrarBox"))->isVisible());
        f->click(f->find<QPushButton>(QStringLiteral("siBorrarButton")));

        // The interface started again: home, locked, no tables.
        QCOMPARE(f->app().frame().screen(), QStringLiteral("home"));
        QVERIFY(!f->app().lock().unlocked());
        // After the reset, the lists are empty while the rate, theme, logo, PIN and saved closings
        // survive.
        AppData& after = f->app().data();
        QVERIFY(after.ings.value().empty());
        QVERIFY(after.platos.value().empty());
        QVERIFY(after.ventas.value().empty());
        QVERIFY(after.compras.value().empty());
        QVERIFY(after.mesas.value().empty());
        QVERIFY(after.devoluciones.value().empty());
        QCOMPARE(after.bcv(), 41.5);
        QVERIFY(after.lightTheme());
        QCOMPARE(after.perfil.value().logo, p.logo);
        QVERIFY(pin::check(after.pinText(), QStringLiteral("2580"), defaultPin()));
        QCOMPARE(after.cierres.value().size(), 1u);
        // The old lists are never written back, not even once the old data is gone.
        QTest::qWait(50);
        // Every reset key is stored as an empty JSON array, not removed.
        for (const auto key : RESET_KEYS)
            QCOMPARE(stored(f->persistence(), key), QStringLiteral("[]"));
        for (const auto& k : kept)
            QCOMPARE(stored(f->persistence(), k), before[k]);

        // A copy taken before the deletion holds what was deleted.
        bool found = false;
        for (const auto& name : f->backupFiles())
            found = found || f->backupText(name).contains(QStringLiteral("\\\"id\\\":77"));
        QVERIFY2(found, qPrintable(f->backupFiles().join(QLatin1Char(' '))));
    }

    void resetWithoutACopyDeletesNothing()
    {
        // Without a backup service the reset is refused entirely: the screen stays on admin, the
        // sale remains in memory and in the store, and a failure label appears.
        f->start(); // no backup folder: no copy can be taken
        Venta v;
        v.ts = at(12, 0);
        v.total = 9.5;
        f->app().data().ventas.set(one(v));
        f->openAdmin();
        f->click(f->find<QPushButton>(QStringLiteral("borrarDatosButton")));
        f->click(f->find<QPushButton>(QStringLiteral("siBorrarButton")));
        QCOMPARE(f->app().frame().screen(), QStringLiteral("admin"));
        QCOMPARE(f->app().data().ventas.value().size(), 1u);
        QVERIFY(stored(f->persistence(), keys::ventas).contains(QStringLiteral("9.5")));
        QVERIFY(f->find(QStringLiteral("borrarFalloLabel"))->isVisible());
    }

    void cancelarDeletesNothing()
    {
        f->startWithBackups();
        Mesa m;
        m.id = 1;
        m.name = QStringLiteral("Mesa 1");
        f->app().data().mesas.set(one(m));
        f->openAdmin();
        auto* open = f->find<QPushButton>(QStringLiteral("borrarDatosButton"));
        f->click(open);
        // Opening the confirmation hides the button that opened it; cancelling shows it again and
        // hides the box with nothing deleted.
        QVERIFY(open->isHidden());
        f->click(f->find<QPushButton>(QStringLiteral("cancelarBorrarButton")));
        QVERIFY(open->isVisible());
        QVERIFY(f->find(QStringLiteral("confirmarBorrarBox"))->isHidden());
        QCOMPARE(f->app().data().mesas.value().size(), 1u);
        QVERIFY(stored(f->persistence(), keys::mesas).contains(QStringLiteral("Mesa 1")));
    }

    void closingTheDay()
    {
        f->start();
        f->app().data().ventas.set(ventasDeHoy());
        QList<Documento> printed;
        f->app().print().setBackend([&](const Documento& doc) { printed << doc; });
        f->openAdmin();
        auto badge = [this] { return f->find<QLabel>(QStringLiteral("cierreBadge"))->text(); };
        // The badge counts the day's sales, and the date label writes the fixed day out in full.
        QCOMPARE(badge(), QStringLiteral("3 comandas"));
        QCOMPARE(f->find<QLabel>(QStringLiteral("fechaLabel"))->text(), QStringLiteral("Lunes, 15 de enero de 2024"));
        // What closing does in this program: the Z saved to reopen and reprint, nothing locked.
        QCOMPARE(f->find<QLabel>(QStringLiteral("cierreNotaLabel"))->text(),
                 QStringLiteral("Cerrar el día guarda este reporte Z en «Cierres anteriores» para verlo y "
                                "reimprimirlo después. No borra ni bloquea ventas."));
        QStringList chips;
        for (auto* l : f->all<QLabel>(QStringLiteral("metodoLabel")))
            chips << l->text();
        // Pago Móvil comes first with its 3.00, then cash with 5.00 + 7.50 = 12.50, both taken
        // from ventasDeHoy.
        QCOMPARE(chips, (QStringList{"Pago Móvil: <b>$3.00</b>", "Efectivo $: <b>$12.50</b>"}));

        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        auto* dialog = f->find(QStringLiteral("cierreDialog"));
        QVERIFY(dialog);
        // The closing time comes from the fixed clock; 21:05:30 shows as 21:05.
        QTRY_COMPARE(dialog->findChild<QLabel*>(QStringLiteral("cerradoLabel"))->text(), QStringLiteral("✓ Cerrado a las 21:05"));
        QTRY_COMPARE(badge(), QStringLiteral("✓ Día cerrado · 21:05"));
        // Once the day is closed, the same button offers to regenerate the Z.
        QCOMPARE(f->find<QPushButton>(QStringLiteral("cerrarDiaButton"))->text(), QStringLiteral("Regenerar cierre Z"));

        f->click(dialog->findChild<QPushButton*>(QStringLiteral("imprimirDialogButton")));
        QTRY_COMPARE(printed.size(), 1);
        const QStringList lines = printed[0].text();
        // The printed report writes the date in lower case, unlike the screen label.
        QVERIFY2(lines.contains(QStringLiteral("lunes, 15 de enero de 2024")), qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.contains(QStringLiteral("Comandas del día: 3")));
        QVERIFY(f->find(QStringLiteral("cierreDialog"))); // printing leaves it open
        f->click(dialog->findChild<QPushButton*>(QStringLiteral("listoButton")));
        QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));

        // 35 minutes later, the clock reads 21:40. Closing again records the new time in both the
        // badge and the dialog.
        Clock::advance(35 * 60 * 1000);
        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        QTRY_COMPARE(badge(), QStringLiteral("✓ Día cerrado · 21:40"));
        QTRY_COMPARE(f->find(QStringLiteral("cierreDialog"))->findChild<QLabel*>(QStringLiteral("cerradoLabel"))->text(),
                 QStringLiteral("✓ Cerrado a las 21:40"));

        // Printing from the card, also before closing; leaving the screen opens the day again.
        f->app().go(QStringLiteral("home"));
        QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));
        f->app().go(QStringLiteral("admin"));
        QCOMPARE(badge(), QStringLiteral("3 comandas"));
        f->click(f->find<QPushButton>(QStringLiteral("imprimirCierreButton")));
        QTRY_COMPARE(printed.size(), 2);
        // No costs or expenses were recorded, so the net equals the 15.50 in sales.
        QVERIFY(printed[1].text().contains(QStringLiteral("Ganancia neta | $15.50")));
    }

    // Left open past midnight, the closing kept showing and printing the day before.
    void closingLeftOpenPastMidnight()
    {
        // One tenth of a second before midnight, so the closing is stamped 23:59 on HOY.
        Clock::setFixed(QDateTime(HOY, QTime(23, 59, 59, 900)).toMSecsSinceEpoch());
        f->start();
        Venta v;
        v.ts = at(13, 0);
        v.total = 5;
        v.method = QStringLiteral("efectivo");
        f->app().data().ventas.set(one(v));
        QList<Documento> printed;
        f->app().print().setBackend([&](const Documento& doc) { printed << doc; });
        f->openAdmin();
        auto badge = [this] { return f->find<QLabel>(QStringLiteral("cierreBadge"))->text(); };
        QCOMPARE(badge(), QStringLiteral("1 comanda"));
        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        auto* dialog = f->find(QStringLiteral("cierreDialog"));
        QVERIFY(dialog);
        QTRY_COMPARE(badge(), QStringLiteral("✓ Día cerrado · 23:59"));

        // Crossing midnight with the screen still open: the badge, date label and button text
        // follow the new day on their own, which is why QTRY is used.
        Clock::setFixed(QDateTime(HOY.addDays(1), QTime(0, 0, 1)).toMSecsSinceEpoch());
        QTRY_COMPARE(badge(), QStringLiteral("0 comandas"));
        QCOMPARE(f->find<QLabel>(QStringLiteral("fechaLabel"))->text(),
                 QStringLiteral("Martes, 16 de enero de 2024"));
        QCOMPARE(f->find<QPushButton>(QStringLiteral("cerrarDiaButton"))->text(),
                 QStringLiteral("Cerrar día y generar Z"));
        // The summary still open is the closed day's, and prints that day.
        f->click(dialog->findChild<QPushButton*>(QStringLiteral("imprimirDialogButton")));
        QTRY_COMPARE(printed.size(), 1);
        QVERIFY(printed[0].text().contains(QStringLiteral("lunes, 15 de enero de 2024")));
        QVERIFY(printed[0].text().contains(QStringLiteral("Comandas del día: 1")));
        f->click(dialog->findChild<QPushButton*>(QStringLiteral("listoButton")));
        QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));
        f->click(f->find<QPushButton>(QStringLiteral("imprimirCierreButton")));
        QTRY_COMPARE(printed.size(), 2);
        QVERIFY(printed[1].text().contains(QStringLiteral("martes, 16 de enero de 2024")));
        QVERIFY(printed[1].text().contains(QStringLiteral("Comandas del día: 0")));
    }

    // In the light theme the automatic backups' line was in the faintest grey.
    void backupLineReadableInLightTheme()
    {
        f->startWithBackups();
        // The test runs in the light theme and switches the theme back at the end.
        if (!f->app().data().lightTheme())
            f->app().toggleTheme();
        f->openAdmin();
        QLabel* line = nullptr;
        // The backup line is recognised by its text, COPIAS_LINEA.
        for (auto* l : f->find(QStringLiteral("respaldoCard"))->findChildren<QLabel*>())
            if (l->text() == COPIAS_LINEA)
                line = l;
        QVERIFY(line);
        // Polishing applies the style sheet, so the palette read next is the one actually drawn.
        line->ensurePolished();
        // The label must use the light theme's text3 token.
        QCOMPARE(line->palette().color(QPalette::WindowText), Theme::tokens(true).text3);
        f->app().toggleTheme();
    }

    void negativeNetInCoral()
    {
        f->start();
        Compra c;
        c.ts = at(10, 0);
        // An operating expense, not an ingredient purchase, so it counts against profit and not in
        // the inventory note.
        c.tipo = QStringLiteral("funcionamiento");
        c.monto = 12;
        f->app().data().compras.set(one(c));
        f->openAdmin();
        auto* neta = f->find(QStringLiteral("cierreCard"))->findChild<QLabel*>(QStringLiteral("netaLabel"));
        // With no sales, the net is 0 − 12 = −12.00, and a negative net is tagged with the "coral"
        // tone.
        QCOMPARE(neta->text(), QStringLiteral("$-12.00"));
        QCOMPARE(neta->property("tone").toString(), QStringLiteral("coral"));
        // The breakdown has no returns row on a day with no returns.
        const QStringList rows = f->find(QStringLiteral("cierreCard"))->findChild<CierreFilas*>()->lines();
        QCOMPARE(rows, (QStringList{"Subtotal (sin cargos) | $0.00", "IVA cobrado | $0.00", "Servicio cobrado | $0.00",
                                    "-----", "Total ventas | $0.00", "− Costo de ingredientes | $0.00",
                                    "− Gastos de funcionamiento | $12.00", "=====", "= Ganancia neta | $-12.00"}));
        QVERIFY(f->find<QLabel>(QStringLiteral("invIngLabel"))->text().contains(QStringLiteral("<b>$0.00</b>")));
    }

    void returnsRowShowsOnADayWithReturns()
    {
        f->start();
        Venta v;
        v.ts = at(13, 0);
        v.total = 10;
        // A sale of 10.00 that cost 4.00 in ingredients.
        v.cost = 4;
        v.method = QStringLiteral("pm");
        f->app().data().ventas.set(one(v));
        Devolucion dv;
        dv.id = QStringLiteral("1-1");
        dv.ts = at(14, 0);
        // A return costing 1.5 per unit, two units, gives 3.00 on the returns row.
        dv.cost = 1.5;
        dv.qty = 2;
        Devolucion ayer = dv; // another day's return stays out
        ayer.id = QStringLiteral("2-1");
        // Exactly one day earlier at the same hour, so it falls outside HOY.
        ayer.ts = at(14, 0) - 24 * 3600 * 1000.0;
        f->app().data().devoluciones.set({share(dv), share(ayer)});
        f->openAdmin();
        // 10.00 − 4.00 − 3.00 − 0.00 leaves 3.00. The dialog opened by closing shows the same rows
        // as the card.
        const QStringList expected{"Subtotal (sin cargos) | $10.00", "IVA cobrado | $0.00", "Servicio cobrado | $0.00",
                                   "-----", "Total ventas | $10.00", "− Costo de ingredientes | $4.00",
                                   "− Devoluciones (ya preparadas) | $3.00", "− Gastos de funcionamiento | $0.00",
                                   "=====", "= Ganancia neta | $3.00"};
        QCOMPARE(f->find(QStringLiteral("cierreCard"))->findChild<CierreFilas*>()->lines(), expected);
        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        auto* dialog = f->find(QStringLiteral("cierreDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<CierreFilas*>()->lines(), expected);
    }


    // "Cerrar día y generar Z" saves the closing: one per day, the same day replaced, newest first.
    void closingIsSavedOncePerDayNewestFirst()
    {
        f->start();
        f->app().data().ventas.set(ventasDeHoy());
        f->openAdmin();
        auto* lista = f->find<CierresLista>(QStringLiteral("cierresLista"));
        QVERIFY(lista);
        QVERIFY(f->find(QStringLiteral("cierresVacioLabel"))->isVisible());
        // The cierres key is absent from the store until the first closing writes it.
        QVERIFY(!f->persistence().store().text(keys::cierres)); // absent until the first closing
        const AppData& d = f->app().data();

        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        QTRY_COMPARE(f->find<QLabel>(QStringLiteral("cierreBadge"))->text(), QStringLiteral("✓ Día cerrado · 21:05"));
        QCOMPARE(d.cierres.value().size(), 1u);
        const CierreGuardado& g = *d.cierres.value()[0];
        QCOMPARE(g.dia, QStringLiteral("2024-01-15"));
        QCOMPARE(g.hora, QStringLiteral("21:05"));
        // The saved timestamp is the fixed clock itself.
        QCOMPARE(g.ts, static_cast<double>(Clock::nowMs()));
        QCOMPARE(g.fecha, QStringLiteral("lunes, 15 de enero de 2024"));
        QCOMPARE(g.nComandas, std::int64_t(3));
        QCOMPARE(g.tVentas, 15.5);
        // Two methods with sales, saved in the order the card shows them; the second is cash with
        // 12.50.
        QCOMPARE(g.porMetodo.size(), 2);
        QCOMPARE(g.porMetodo[0].name, QStringLiteral("Pago Móvil"));
        QCOMPARE(g.porMetodo[1].monto, 12.5);
        QCOMPARE(g.bcv, d.bcv());
        // The stored JSON starts with the day's entry, so the newest closing leads the array.
        QVERIFY(stored(f->persistence(), keys::cierres).startsWith(QStringLiteral("[{\"dia\":\"2024-01-15\"")));
        QCOMPARE(lista->filas().size(), 1);
        QCOMPARE(lista->filas()[0].fecha, QStringLiteral("Lunes, 15 de enero de 2024"));
        QCOMPARE(lista->filas()[0].detalle, QStringLiteral("Cerrado a las 21:05 · 3 comandas"));
        QCOMPARE(lista->filas()[0].ventas, QStringLiteral("$15.50"));
        QVERIFY(!f->find(QStringLiteral("cierresVacioLabel"))->isVisible());
        f->click(f->find(QStringLiteral("cierreDialog"))->findChild<QPushButton*>(QStringLiteral("listoButton")));

        // A second closing on the same day replaces the first: still one entry, now stamped 21:40.
        Clock::advance(35 * 60 * 1000);
        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        QTRY_COMPARE(f->find<QLabel>(QStringLiteral("cierreBadge"))->text(), QStringLiteral("✓ Día cerrado · 21:40"));
        QCOMPARE(d.cierres.value().size(), 1u);
        QCOMPARE(d.cierres.value()[0]->hora, QStringLiteral("21:40"));
        QCOMPARE(lista->filas()[0].detalle, QStringLiteral("Cerrado a las 21:40 · 3 comandas"));
        f->click(f->find(QStringLiteral("cierreDialog"))->findChild<QPushButton*>(QStringLiteral("listoButton")));

        // The next day at 22:00. The reopened screen's list still holds only the day before until
        // the new closing is made.
        Clock::setFixed(QDateTime(HOY.addDays(1), QTime(22, 0)).toMSecsSinceEpoch());
        f->app().go(QStringLiteral("home"));
        f->app().go(QStringLiteral("admin"));
        // Looked up again, since the screen has been reopened.
        lista = f->find<CierresLista>(QStringLiteral("cierresLista"));
        QCOMPARE(lista->filas().size(), 1);
        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        QTRY_COMPARE(f->find<QLabel>(QStringLiteral("cierreBadge"))->text(), QStringLiteral("✓ Día cerrado · 22:00"));
        // A new day adds a second entry in front; the earlier day keeps its 21:40 closing.
        QCOMPARE(d.cierres.value().size(), 2u);
        QCOMPARE(d.cierres.value()[0]->dia, QStringLiteral("2024-01-16"));
        QCOMPARE(d.cierres.value()[1]->hora, QStringLiteral("21:40"));
        // All three sales are dated the 15th, so the 16th's closing counts none.
        QCOMPARE(lista->filas()[0].detalle, QStringLiteral("Cerrado a las 22:00 · 0 comandas"));
        QCOMPARE(lista->filas()[1].fecha, QStringLiteral("Lunes, 15 de enero de 2024"));
        // Closing changed nothing else: the sales are all there.
        QCOMPARE(d.ventas.value().size(), 3u);

        // From the keyboard: the second row, the day before, opens.
        f->click(f->find(QStringLiteral("cierreDialog"))->findChild<QPushButton*>(QStringLiteral("listoButton")));
        QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));
        lista->setFocus();
        // Down moves from the first row (the 16th) to the second, and Return opens it.
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Return);
        auto* dialog = f->find(QStringLiteral("cierreDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("cerradoLabel"))->text(), QStringLiteral("✓ Cerrado a las 21:40"));
    }

    // A saved closing opens as it was closed and prints the very receipt printed then, whatever
    // happened to the day's lists since.
    void savedClosingReopensAndReprintsAsPrinted()
    {
        f->start();
        f->app().data().ventas.set(ventasDeHoy());
        Perfil perfil;
        perfil.nombre = QStringLiteral("Arepera Doña Rosa");
        perfil.rif = QStringLiteral("J-12345678-9");
        perfil.dir = QStringLiteral("Av. Principal, Local 1");
        perfil.tel = QStringLiteral("0212-5551234");
        f->app().data().perfil.set(perfil);
        QList<Documento> printed;
        f->app().print().setBackend([&](const Documento& doc) { printed << doc; });
        f->openAdmin();
        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        auto* dialog = f->find(QStringLiteral("cierreDialog"));
        QTRY_COMPARE(dialog->findChild<QLabel*>(QStringLiteral("cerradoLabel"))->text(), QStringLiteral("✓ Cerrado a las 21:05"));
        // The first print, made at closing time, is the reference every reprint must match.
        f->click(dialog->findChild<QPushButton*>(QStringLiteral("imprimirDialogButton")));
        QTRY_COMPARE(printed.size(), 1);
        f->click(dialog->findChild<QPushButton*>(QStringLiteral("listoButton")));
        QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));

        // Later that night: another sale, an expense, a new rate, the business moved.
        AppData& d = f->app().data();
        // Everything the old closing could have read from changes after it was saved: the profile,
        // the sales, the expenses, the rate and the date.
        perfil.nombre = QStringLiteral("Arepera Rosa II");
        perfil.rif.clear();
        perfil.dir = QStringLiteral("Calle 2, Local 5");
        d.perfil.set(perfil);
        Venta tarde;
        tarde.id = 99;
        tarde.ts = at(22, 30);
        tarde.total = 40;
        tarde.method = QStringLiteral("zelle");
        auto ventas = d.ventas.value();
        // A later sale in another method, placed at the front of the list.
        ventas.insert(ventas.begin(), share(tarde));
        d.ventas.set(ventas);
        Compra gasto;
        gasto.ts = at(22, 40);
        gasto.tipo = QStringLiteral("funcionamiento");
        gasto.monto = 7;
        d.compras.set(one(gasto));
        const double bcvThen = d.bcv();
        // The rate moves, so the saved closing must keep showing bolívars at the old rate.
        d.updateBcv(bcvThen + 10);
        Clock::setFixed(QDateTime(HOY.addDays(3), QTime(9, 0)).toMSecsSinceEpoch());
        f->app().go(QStringLiteral("home"));
        f->app().go(QStringLiteral("admin"));

        auto* lista = f->find<CierresLista>(QStringLiteral("cierresLista"));
        QVERIFY(lista && lista->isVisible());
        f->click(lista); // its one row
        dialog = f->find(QStringLiteral("cierreDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("cerradoLabel"))->text(), QStringLiteral("✓ Cerrado a las 21:05"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("ventasDiaLabel"))->text(), QStringLiteral("$15.50"));
        // 15.50 multiplied by the rate at closing time, formatted the same way the screen formats
        // it.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("bsComandasLabel"))->text(),
                 QStringLiteral("Bs ") + fmt(15.5 * bcvThen) + QStringLiteral(" · 3 comandas"));
        QStringList montos;
        for (auto* l : dialog->findChildren<QLabel*>(QStringLiteral("metodoMontoLabel")))
            montos << l->text();
        QCOMPARE(montos, (QStringList{"$3.00", "$12.50"}));
        f->click(dialog->findChild<QPushButton*>(QStringLiteral("imprimirDialogButton")));
        QTRY_COMPARE(printed.size(), 2);
        // The reprint is identical line for line to the print made at closing, including the old
        // name, RIF, address and phone.
        QCOMPARE(printed[1].text(), printed[0].text());
        QVERIFY(printed[1].text().contains(QStringLiteral("lunes, 15 de enero de 2024")));
        QCOMPARE(printed[1].text().mid(0, 4), (QStringList{"Arepera Doña Rosa", "RIF: J-12345678-9",
                                                           "Av. Principal, Local 1", "0212-5551234"}));
        // Days later, the purchases it speaks of were of that day.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("invIngLabel"))->text(),
                 QStringLiteral("💡 Invertido en inventario ese día: <b>$0.00</b> (no resta de la ganancia, es "
                                "mercancía que aún tienes)."));
        // Today's closing still prints today's business data.
        f->click(dialog->findChild<QPushButton*>(QStringLiteral("listoButton")));
        QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));
        f->click(f->find<QPushButton>(QStringLiteral("imprimirCierreButton")));
        QTRY_COMPARE(printed.size(), 3);
        // The current profile has no RIF, so today's header runs name, address, phone.
        QCOMPARE(printed[2].text().mid(0, 3),
                 (QStringList{"Arepera Rosa II", "Calle 2, Local 5", "0212-5551234"}));
    }

    // The purchases note of the summary speaks of today for today's closing, also reopened from
    // the list, and of "that day" for an earlier one.
    void inventoryNoteSaysWhichDay()
    {
        f->start();
        f->openAdmin();
        // The dialog's wording for today's closing.
        const QString hoy = QStringLiteral("💡 Invertido en inventario hoy: <b>$0.00</b> (no resta de la "
                                           "ganancia, es mercancía que aún tienes).");
        auto note = [this] {
            return f->find(QStringLiteral("cierreDialog"))->findChild<QLabel*>(QStringLiteral("invIngLabel"))->text();
        };
        // Closes the dialog and waits until it is gone, so the next lookup does not find the old
        // one.
        auto listo = [this] {
            f->click(f->find(QStringLiteral("cierreDialog"))->findChild<QPushButton*>(QStringLiteral("listoButton")));
            QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));
        };
        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        QVERIFY(f->find(QStringLiteral("cierreDialog")));
        QCOMPARE(note(), hoy);
        listo();
        auto* lista = f->find<CierresLista>(QStringLiteral("cierresLista"));
        // Today's saved closing, reopened from the list, also speaks of "hoy".
        f->click(lista);
        QCOMPARE(note(), hoy);
        listo();

        // On the next day, the same saved closing speaks of "ese día".
        Clock::setFixed(QDateTime(HOY.addDays(1), QTime(9, 0)).toMSecsSinceEpoch());
        f->app().go(QStringLiteral("home"));
        f->app().go(QStringLiteral("admin"));
        f->click(f->find<CierresLista>(QStringLiteral("cierresLista")));
        QCOMPARE(note(), QStringLiteral("💡 Invertido en inventario ese día: <b>$0.00</b> (no resta de la "
                                        "ganancia, es mercancía que aún tienes)."));
        // The card is always today's.
        QCOMPARE(f->find(QStringLiteral("cierreCard"))->findChild<QLabel*>(QStringLiteral("invIngLabel"))->text(),
                 QStringLiteral("💡 Invertido en inventario hoy (compra de ingredientes): <b>$0.00</b>. No resta "
                                "de la ganancia porque es mercancía que aún tienes."));
    }

    // "Exportar Excel" in "Cierres anteriores": there only once a day is closed, and it saves
    // every saved closing where the file chooser said.
    void closingsExportToExcel()
    {
        f->start();
        f->app().data().ventas.set(ventasDeHoy());
        f->openAdmin();
        auto* excel = f->find<QPushButton>(QStringLiteral("cierresExcelButton"));
        // Hidden while nothing has been closed.
        QVERIFY(excel && !excel->isVisible());
        f->click(f->find<QPushButton>(QStringLiteral("cerrarDiaButton")));
        QTRY_COMPARE(f->find<QLabel>(QStringLiteral("cierreBadge"))->text(), QStringLiteral("✓ Día cerrado · 21:05"));
        f->click(f->find(QStringLiteral("cierreDialog"))->findChild<QPushButton*>(QStringLiteral("listoButton")));
        QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));
        QVERIFY(excel->isVisible());

        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("KELU-cierres.xlsx"));
        // The next save path is set beforehand, so the export writes there without a file dialog.
        // The file exists as soon as the click returns.
        setNextExcelPath(path);
        f->click(excel);
        QVERIFY(QFileInfo(path).isFile());
        QTRY_VERIFY(f->find<QLabel>(QStringLiteral("excelNoticeLabel")));
        QCOMPARE(f->find<QLabel>(QStringLiteral("excelNoticeLabel"))->text(),
                 QStringLiteral("Excel guardado en ") + QDir::toNativeSeparators(path));
        READ_XLSX(sheets, path);
        QCOMPARE(xlsx_reader::names(sheets), QStringList{"Cierres"});
        const QJsonObject h = sheets.first().toObject();
        // Rows are zero-based: row 3 is the closed day, row 2 the column names.
        QCOMPARE(xlsx_reader::rowCount(h), 4); // the title, a blank row, the column names, the day
        // The day's date is stored as a date-time at midnight.
        QCOMPARE(xlsx_reader::cell(h, 3, 0)["v"].toString(), QStringLiteral("2024-01-15T00:00:00"));
        QCOMPARE(xlsx_reader::cell(h, 3, 2)["v"].toDouble(), 15.5);
        // The method columns start at index 13, in the same order as the closing's methods, so
        // column 14 holds cash's 12.50.
        QCOMPARE(xlsx_reader::rowTexts(h, 2).mid(13), (QStringList{"Pago Móvil USD", "Efectivo $ USD"}));
        QCOMPARE(xlsx_reader::cell(h, 3, 14)["v"].toDouble(), 12.5);
    }

    // A closing the store refused is not shown as closed; the retry stores that same closing once.
    void refusedClosingIsNotShownAsClosed()
    {
        // A 16 KiB store, small enough to fill with one filler value.
        constexpr std::uint64_t CAPACITY = 16 * 1024;
        f->startSmall(CAPACITY);
        f->app().data().ventas.set(ventasDeHoy());
        f->openAdmin();
        Store& store = f->persistence().store();
        std::uint64_t used = 0;
        // Measures the current size so the filler can be sized to the remaining space.
        store.withDb([&used](StoreDb& db) { used = db.storedSize(); });
        // The filler leaves 8 bytes below capacity, too little for the closing's record.
        store.setText(QStringLiteral("relleno"), std::string(CAPACITY - used - 8, 'x'));
        store.flush();
        // Lets the screen handle what the fill triggered before the click.
        QCoreApplication::processEvents();

        auto badge = [this] { return f->find<QLabel>(QStringLiteral("cierreBadge"))->text(); };
        auto boton = [this] { return f->find<QPushButton>(QStringLiteral("cerrarDiaButton")); };
        f->click(boton());
        auto* dialog = f->find(QStringLiteral("cierreDialog"));
        QVERIFY(dialog);
        auto* cerrado = dialog->findChild<QLabel*>(QStringLiteral("cerradoLabel"));
        // The refused write leaves the dialog saying it was not saved, the badge still counting
        // orders, the button offering a retry and nothing under cierres on disk.
        QTRY_COMPARE(cerrado->text(), NO_GUARDADO_TEXT);
        QCOMPARE(badge(), QStringLiteral("3 comandas"));
        QCOMPARE(boton()->text(), REINTENTAR_TEXT);
        QVERIFY(f->find(QStringLiteral("noGuardadoLabel")));
        QCOMPARE(f->onDisk(keys::cierres), QStringList());
        f->click(dialog->findChild<QPushButton*>(QStringLiteral("listoButton")));
        QTRY_VERIFY(!f->find(QStringLiteral("cierreDialog")));

        // Space freed: the same closing is stored, once, and only now the day shows closed.
        store.del(QStringLiteral("relleno"));
        // Ten minutes pass before the retry. The stored closing still reads 21:05, showing the
        // retry saves the closing made at the first attempt and does not make a new one.
        Clock::advance(10 * 60 * 1000);
        f->click(boton());
        QTRY_COMPARE(badge(), QStringLiteral("✓ Día cerrado · 21:05"));
        QVERIFY(!f->find(QStringLiteral("noGuardadoLabel")));
        QCOMPARE(boton()->text(), QStringLiteral("Regenerar cierre Z"));
        QCOMPARE(f->app().data().cierres.value().size(), 1u);
        // Exactly one row on disk, so the retry did not store the closing twice.
        const QStringList rows = f->onDisk(keys::cierres);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].contains(QStringLiteral("\"hora\":\"21:05\"")));
    }

private:
    // Rebuilt by init and destroyed by cleanup for every test.
    std::unique_ptr<AdminFixture> f;
};

QTEST_MAIN(TstAdminScreen)
#include "tst_admin_screen.moc"
