// The printers' section on its own, over a real store: what is chosen and typed, what is stored.
#include "print/network_printer.h"
#include "store/key_catalog.h"
#include "ui/admin/impresoras_card.h"
#include "ui/frame/app_data.h"
#include "ui/frame/widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <atomic>
#include <memory>

using namespace kelu;

namespace {

// One record per call the card makes to the callback it is given, so a test can check both which
// role was sent and which destination.
struct Llamada
{
    Rol rol;
    Destino destino;
};

} // namespace

// Each test function, and each data row, opens its own store file, panel and card; init and
// cleanup wrap every one of them. The card's callback adds to m_llamadas instead of printing.
class TstImpresorasCard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Raised in init, so each test writes to a new file such as s1.db or s2.db, and keys stored by
    // one test never appear in the next.
    int m_n = 0;
    // Declared in the order they are created. The card refers to m_data, and m_data to m_store, so
    // they must be torn down in the reverse order.
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppData> m_data;
    std::unique_ptr<QWidget> m_panel;
    // Owned by m_panel through Qt parenting; the pointer is only valid until m_panel is reset.
    ImpresorasCard* m_card = nullptr;
    QList<Llamada> m_llamadas;

    // The same name is returned for the whole test, so restart reopens the file the test has been
    // writing.
    QString path() const { return m_tmp.filePath(QStringLiteral("s%1.db").arg(m_n)); }
    // narrow selects the card's narrow layout, with a 380 px rather than 660 px wide panel. The
    // tall panel keeps every row on screen, so isVisible checks depend only on what the card
    // hides.
    void open(bool narrow = false)
    {
        m_store = std::make_unique<Store>(path());
        m_data = std::make_unique<AppData>(*m_store);
        m_panel = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_panel.get());
        m_card = new ImpresorasCard(
            *m_data, narrow,
            [this](Rol r, const Destino& d) {
                m_llamadas.append({r, d});
            },
            m_panel.get());
        column->addWidget(m_card);
        column->addStretch();
        m_panel->resize(narrow ? 380 : 660, 1400);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        // System printers are listed off the screen's thread, so this waits for them to arrive.
        // Without it, pick could not find Caja or Oficina.
        QTRY_VERIFY(m_card->state().sistemaLeido());
    }
    // The program closed and opened again on the same store.
    void restart()
    {
        // Panel first, then data, then store, so nothing is left holding a reference to something
        // already gone; open then reads everything back from the same file.
        m_panel.reset();
        m_data.reset();
        m_store.reset();
        open();
    }
    // nullopt means the key was never written, which is how tests show that nothing was stored.
    std::optional<std::string> stored() { return m_store->text(keys::impresoras); }
    template <class T = QWidget> T* in(const QString& name)
    {
        auto* w = m_card->findChild<T*>(name);
        // Names a missing child before the caller dereferences the null pointer, so a renamed
        // widget is easy to spot in the output.
        if (!w) qWarning("no %s", qPrintable(name));
        return w;
    }
    // Chosen from the keyboard, as the arrows step through the list.
    void pick(const QString& role, const QString& text)
    {
        auto* combo = in<QComboBox>(role + QStringLiteral("DestinoCombo"));
        const int want = combo->findText(text);
        QVERIFY2(want >= 0, qPrintable(text));
        // Drives the combo with arrow keys, as a user would, instead of setting the index. For
        // example, going from index 0 to 2 takes two Key_Down presses.
        combo->setFocus();
        // At most count() presses, so a disabled item the arrows cannot pass ends the loop instead
        // of hanging it; the comparison after the loop then fails the test.
        for (int i = 0; i < combo->count() && combo->currentIndex() != want; ++i)
            QTest::keyClick(combo, combo->currentIndex() < want ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(combo->currentIndex(), want);
    }
    // What the owner pastes over a field's whole text.
    void paste(QLineEdit* edit, const QString& text)
    {
        // Pasting replaces the whole text in one change. Typing 70000 key by key would pass
        // through 7000, a valid port that would be stored before the last digit arrived.
        QGuiApplication::clipboard()->setText(text);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), text);
    }
    void click(const QString& name) { QTest::mouseClick(in<QPushButton>(name), Qt::LeftButton); }
    // Finds a category's routing row by its categoria property; returns nullptr if there is none,
    // and callers use the result without checking.
    QWidget* rutaRow(const QString& cat)
    {
        for (auto* row : m_card->findChildren<QWidget*>(QStringLiteral("rutaRow")))
            if (row->property("categoria").toString() == cat) return row;
        return nullptr;
    }

  private slots:
    void init()
    {
        ++m_n;
        m_llamadas.clear();
        // Two fixed printers stand in for the system's, so results do not depend on what is
        // installed.
        ImpresorasCard::setPrinterLister([] { return QStringList{"Caja", "Oficina"}; });
    }
    void cleanup()
    {
        m_panel.reset();
        m_data.reset();
        m_store.reset();
        // Puts an empty lister back, so the fake set in init or in a test is not left behind.
        ImpresorasCard::setPrinterLister({});
    }

    // Sets every control once, checks both the in-memory value and the stored JSON, then restarts
    // to check that the card shows each choice again.
    void choicesStoredAndShownAgainAfterARestart()
    {
        open();
        QVERIFY(!stored()); // opening the section writes nothing
        pick(QStringLiteral("recibos"), QStringLiteral("Caja"));
        pick(QStringLiteral("cocina"), QStringLiteral("Impresora térmica de red"));
        QTest::keyClicks(in<QLineEdit>(QStringLiteral("cocinaHostEdit")), QStringLiteral("192.168.1.50"));
        paste(in<QLineEdit>(QStringLiteral("cocinaPuertoEdit")), QStringLiteral("9101"));
        click(QStringLiteral("cocinaPapel58Button"));
        pick(QStringLiteral("barra"), QStringLiteral("Impresora térmica de red"));
        QTest::keyClicks(in<QLineEdit>(QStringLiteral("barraHostEdit")), QStringLiteral("barra.local"));
        QTest::mouseClick(
            rutaRow(QStringLiteral("Bebidas"))->findChild<QPushButton*>(QStringLiteral("barraButton")),
            Qt::LeftButton);
        QTest::mouseClick(in<Toggle>(QStringLiteral("gavetaToggle")), Qt::LeftButton);
        QTest::mouseClick(in<Toggle>(QStringLiteral("reciboAlCobrarToggle")), Qt::LeftButton);
        QTest::mouseClick(in<Toggle>(QStringLiteral("cocinaAlAgregarToggle")), Qt::LeftButton);
        click(QStringLiteral("copias2Button"));

        ImpresorasCfg want;
        // Port 9100 and 80 mm are kept for a system printer and for barra, where nothing was typed
        // or clicked.
        want.recibos = {Destino::Tipo::sistema, QStringLiteral("Caja"), {}, 9100, Papel::mm80};
        want.cocina = {Destino::Tipo::red, {}, QStringLiteral("192.168.1.50"), 9101, Papel::mm58};
        want.barra = {Destino::Tipo::red, {}, QStringLiteral("barra.local"), 9100, Papel::mm80};
        want.categorias[QStringLiteral("Bebidas")] = Rol::barra;
        want.abrirGaveta = want.reciboAlCobrar = want.cocinaAlAgregar = true;
        want.copias = 2;
        QVERIFY(m_data->impresoras.value() == want);
        // Parsed JSON is compared, not raw text, so key order and spacing do not matter; on
        // failure the raw stored text is printed.
        QVERIFY2(parseJson(stored().value_or("")) == want.fields(), stored().value_or("").c_str());

        restart();
        QVERIFY(m_data->impresoras.value() == want);
        QCOMPARE(in<QComboBox>(QStringLiteral("recibosDestinoCombo"))->currentText(), QStringLiteral("Caja"));
        QCOMPARE(in<QComboBox>(QStringLiteral("cocinaDestinoCombo"))->currentText(),
                 QStringLiteral("Impresora térmica de red"));
        QCOMPARE(in<QComboBox>(QStringLiteral("reportesDestinoCombo"))->currentText(),
                 QStringLiteral("Preguntar cada vez"));
        QVERIFY(in(QStringLiteral("cocinaHostEdit"))->isVisible());
        // The address field is shown only for a network destination; reportes was never changed,
        // so it still asks.
        QVERIFY(!in(QStringLiteral("reportesHostEdit"))->isVisible());
        QCOMPARE(in<QLineEdit>(QStringLiteral("cocinaHostEdit"))->text(), QStringLiteral("192.168.1.50"));
        QCOMPARE(in<QLineEdit>(QStringLiteral("cocinaPuertoEdit"))->text(), QStringLiteral("9101"));
        QVERIFY(in(QStringLiteral("cocinaPapel58Button"))->property("chosen").toBool());
        QVERIFY(!in(QStringLiteral("cocinaPapel80Button"))->property("chosen").toBool());
        QVERIFY(rutaRow(QStringLiteral("Bebidas"))
                    ->findChild<QPushButton*>(QStringLiteral("barraButton"))
                    ->property("chosen")
                    .toBool());
        // Postres was never routed, and the kitchen is the route any category gets by default.
        QVERIFY(rutaRow(QStringLiteral("Postres"))
                    ->findChild<QPushButton*>(QStringLiteral("cocinaButton"))
                    ->property("chosen")
                    .toBool());
        QVERIFY(in<Toggle>(QStringLiteral("gavetaToggle"))->isChecked());
        QVERIFY(in<Toggle>(QStringLiteral("reciboAlCobrarToggle"))->isChecked());
        QVERIFY(in<Toggle>(QStringLiteral("cocinaAlAgregarToggle"))->isChecked());
        QVERIFY(in(QStringLiteral("copias2Button"))->property("chosen").toBool());

        // And back to asking, which is stored too.
        pick(QStringLiteral("cocina"), QStringLiteral("Preguntar cada vez"));
        QVERIFY(!in(QStringLiteral("cocinaHostEdit"))->isVisible());
        restart();
        // The stored type changes to asking even though the typed address is kept.
        QCOMPARE(m_data->impresoras.value().cocina.tipo, Destino::Tipo::preguntar);
    }

    void badInputShowsTheLineAndStoresNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // Expected lines come from the validators. The host-with-spaces row expects the message
        // given for "a b", since any host containing a space gets the same one.
        QTest::addRow("port 0") << "PuertoEdit"
                                << "0" << validarPuerto("0");
        QTest::addRow("port 65536") << "PuertoEdit"
                                    << "65536" << validarPuerto("65536");
        QTest::addRow("port in words") << "PuertoEdit"
                                       << "nueve" << validarPuerto("nueve");
        QTest::addRow("empty port") << "PuertoEdit"
                                    << "" << validarPuerto("");
        QTest::addRow("empty host") << "HostEdit"
                                    << "" << validarHost("");
        QTest::addRow("host of spaces") << "HostEdit"
                                        << "   " << validarHost("   ");
        QTest::addRow("host with spaces") << "HostEdit"
                                          << "impresora de cocina" << validarHost("a b");
    }
    void badInputShowsTheLineAndStoresNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, line);
        open();
        // A valid network destination is stored first, so a failed edit can be compared against
        // something already stored.
        pick(QStringLiteral("cocina"), QStringLiteral("Impresora térmica de red"));
        QTest::keyClicks(in<QLineEdit>(QStringLiteral("cocinaHostEdit")), QStringLiteral("10.0.0.7"));
        auto* error = in<QLabel>(QStringLiteral("cocinaErrorLabel"));
        QVERIFY(!error->isVisible());
        const auto before = stored();
        QVERIFY(before);

        auto* edit = in<QLineEdit>(QStringLiteral("cocina") + field);
        paste(edit, text);
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), line);
        QVERIFY(edit->property("invalid").toBool());
        // Sending a test print is disabled while a field is invalid.
        QVERIFY(!in(QStringLiteral("cocinaPruebaButton"))->isEnabled());
        QCOMPARE(stored(), before);
        restart();
        QCOMPARE(m_data->impresoras.value().cocina,
                 (Destino{Destino::Tipo::red, {}, QStringLiteral("10.0.0.7"), 9100, Papel::mm80}));
    }

    void aBadFieldFixedIsStored()
    {
        open();
        pick(QStringLiteral("barra"), QStringLiteral("Impresora térmica de red"));
        auto* error = in<QLabel>(QStringLiteral("barraErrorLabel"));
        // Choosing network with an empty host shows the missing-host line at once, and stores
        // nothing because the destination is incomplete.
        QCOMPARE(error->text(), validarHost({})); // says at once what is missing
        QVERIFY(!stored());
        paste(in<QLineEdit>(QStringLiteral("barraPuertoEdit")), QStringLiteral("70000"));
        // With both fields wrong, the host line comes first and the port line follows after a
        // newline.
        QCOMPARE(error->text(), validarHost({}) + QLatin1Char('\n') + validarPuerto({}));
        paste(in<QLineEdit>(QStringLiteral("barraHostEdit")), QStringLiteral("barra.local"));
        // A good host with a bad port still stores nothing; the destination is written only when
        // every field passes.
        QVERIFY(!stored());
        paste(in<QLineEdit>(QStringLiteral("barraPuertoEdit")), QStringLiteral("9200"));
        QVERIFY(!error->isVisible());
        QVERIFY(!in(QStringLiteral("barraPuertoEdit"))->property("invalid").toBool());
        QCOMPARE(m_data->impresoras.value().barra,
                 (Destino{Destino::Tipo::red, {}, QStringLiteral("barra.local"), 9200, Papel::mm80}));
    }

    void categoryRoutingStored()
    {
        {
            // A dish of a category the menu does not list gets its own line.
            Store s(path());
            // Writes a dish with a category the menu does not list before the card opens, so the
            // card must find it among the stored dishes.
            AppData d(s);
            Plato p;
            p.id = 1;
            p.name = QStringLiteral("Mojito");
            p.cat = QStringLiteral("Cócteles");
            d.platos.set({share(p)});
        }
        open();
        QStringList cats;
        for (auto* row : m_card->findChildren<QWidget*>(QStringLiteral("rutaRow")))
            cats << row->property("categoria").toString();
        // The menu's categories first, in their order, then the dish's new category.
        QCOMPARE(cats, (QStringList{"Entradas", "Platos fuertes", "Postres", "Bebidas", "Cócteles"}));
        for (const QString& cat : cats)
            QVERIFY(rutaRow(cat)
                        ->findChild<QPushButton*>(QStringLiteral("cocinaButton"))
                        ->property("chosen")
                        .toBool());
        auto route = [this](const QString& cat, const char* button) {
            QTest::mouseClick(rutaRow(cat)->findChild<QPushButton*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
        };
        route(QStringLiteral("Bebidas"), "barraButton");
        route(QStringLiteral("Cócteles"), "barraButton");
        route(QStringLiteral("Postres"), "barraButton");
        // Postres goes to barra and back to the kitchen. The stored map then lists only Bebidas
        // and Cócteles, because a kitchen route is not stored.
        route(QStringLiteral("Postres"), "cocinaButton");
        QVERIFY2(parseJson(stored().value_or(""))["categorias"] ==
                     parseJson(R"({"Bebidas":"barra","Cócteles":"barra"})"),
                 stored().value_or("").c_str());
        restart();
        QCOMPARE(m_data->impresoras.value().rolDe(QStringLiteral("Cócteles")), Rol::barra);
        QCOMPARE(m_data->impresoras.value().rolDe(QStringLiteral("Postres")), Rol::cocina);
        QVERIFY(rutaRow(QStringLiteral("Cócteles"))
                    ->findChild<QPushButton*>(QStringLiteral("barraButton"))
                    ->property("chosen")
                    .toBool());
    }

    // The test print sends the destination the section shows, including the paper size just
    // clicked.
    void pruebaSendsTheDestinationShown()
    {
        open();
        click(QStringLiteral("reportesPruebaButton"));
        pick(QStringLiteral("recibos"), QStringLiteral("Oficina"));
        click(QStringLiteral("recibosPruebaButton"));
        pick(QStringLiteral("cocina"), QStringLiteral("Impresora térmica de red"));
        QVERIFY(!in(QStringLiteral("cocinaPruebaButton"))->isEnabled()); // no address yet
        // The button is disabled, so this click must not reach the callback: only three calls are
        // recorded, not four.
        click(QStringLiteral("cocinaPruebaButton"));
        QTest::keyClicks(in<QLineEdit>(QStringLiteral("cocinaHostEdit")), QStringLiteral("10.0.0.9"));
        click(QStringLiteral("cocinaPapel58Button"));
        click(QStringLiteral("cocinaPruebaButton"));
        QCOMPARE(m_llamadas.size(), 3);
        QCOMPARE(m_llamadas[0].rol, Rol::reportes);
        // Reports was never set, so its test print sends a default Destino, which asks.
        QCOMPARE(m_llamadas[0].destino, Destino{});
        QCOMPARE(m_llamadas[1].rol, Rol::recibos);
        QCOMPARE(m_llamadas[1].destino,
                 (Destino{Destino::Tipo::sistema, QStringLiteral("Oficina"), {}, 9100, Papel::mm80}));
        QCOMPARE(m_llamadas[2].rol, Rol::cocina);
        QCOMPARE(m_llamadas[2].destino,
                 (Destino{Destino::Tipo::red, {}, QStringLiteral("10.0.0.9"), 9100, Papel::mm58}));
    }

    // The system is asked for its printers off the screen's thread: the section is there at once,
    // its lists say they are looking, and the printers come in when the system answers, with the
    // stored choice still shown.
    void systemPrintersReadOffTheScreensThread()
    {
        // The lister waits on this semaphore, so the card can be checked while the system has not
        // answered yet; the 30 s limit keeps a failing test from hanging.
        QSemaphore answer;
        // Atomic because the lister writes it on another thread while this thread reads it.
        std::atomic<QThread*> askedOn = nullptr;
        ImpresorasCard::setPrinterLister([&answer, &askedOn] {
            askedOn = QThread::currentThread();
            answer.tryAcquire(1, 30000); // the system taking its time
            return QStringList{"Caja", "Oficina"};
        });
        m_store = std::make_unique<Store>(path());
        m_data = std::make_unique<AppData>(*m_store);
        ImpresorasCfg cfg;
        cfg.recibos = {Destino::Tipo::sistema, QStringLiteral("Oficina"), {}, 9100, Papel::mm80};
        m_data->impresoras.set(cfg);
        m_panel = std::make_unique<QWidget>();
        // Built without showing it and without a callback, to check what the section holds before
        // the answer comes.
        m_card = new ImpresorasCard(*m_data, false, {}, m_panel.get());
        auto* combo = in<QComboBox>(QStringLiteral("recibosDestinoCombo"));
        QVERIFY(!m_card->state().sistemaLeido());
        // While waiting, the list has a placeholder line after the first item, and the stored
        // choice Oficina is already current even though the system has not listed it.
        QVERIFY(combo->findText(QStringLiteral("Buscando las impresoras del equipo…")) > 0);
        QCOMPARE(combo->currentText(), QStringLiteral("Oficina"));
        QVERIFY(combo->findText(QStringLiteral("Caja")) < 0);
        // Lets the lister return, so the answer can arrive through the event loop that QTRY_VERIFY
        // runs.
        answer.release();
        QTRY_VERIFY(m_card->state().sistemaLeido());
        QVERIFY(askedOn.load() && askedOn.load() != QThread::currentThread());
        QVERIFY(combo->findText(QStringLiteral("Caja")) > 0);
        QCOMPARE(combo->findText(QStringLiteral("Buscando las impresoras del equipo…")), -1);
        QCOMPARE(combo->currentText(), QStringLiteral("Oficina"));
        // Filling the list must not change or store the recibos choice.
        QVERIFY(!m_data->impresoras.value().recibos.impresora.isEmpty()); // nothing stored anew
        QCOMPARE(m_data->impresoras.value().recibos, cfg.recibos);
    }

    void withoutSystemPrintersTheListSaysSo()
    {
        ImpresorasCard::setPrinterLister([] { return QStringList{}; });
        open();
        auto* combo = in<QComboBox>(QStringLiteral("recibosDestinoCombo"));
        // With no system printers, a line says so after the first item and is disabled, so it
        // cannot be chosen.
        const int none = combo->findText(QStringLiteral("No hay impresoras instaladas en este equipo"));
        QVERIFY(none > 0);
        QVERIFY(!(combo->model()->flags(combo->model()->index(none, 0)) & Qt::ItemIsEnabled));
        // The arrows pass it by: the last choice stays the network printer.
        pick(QStringLiteral("recibos"), QStringLiteral("Impresora térmica de red"));
        // From the network printer entry, Key_Down does not land on the disabled line, and no
        // choice is stored.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("Impresora térmica de red"));
        QVERIFY(!stored());
    }

    // Scrolling the page over a printer list leaves the choice alone until the list is clicked.
    void wheelOverAListChangesNothing()
    {
        open();
        auto* combo = in<QComboBox>(QStringLiteral("cocinaDestinoCombo"));
        // Without focus, the wheel must not change the choice.
        combo->clearFocus();
        const QString before = combo->currentText();
        const QPointF at = combo->rect().center();
        // One notch down (angle delta -120) at the combo's centre, sent straight to it as when
        // scrolling the page.
        QWheelEvent down(at, combo->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &down);
        QCOMPARE(combo->currentText(), before);
        QVERIFY(!stored());
    }
};

QTEST_MAIN(TstImpresorasCard)
#include "tst_impresoras_card.moc"
