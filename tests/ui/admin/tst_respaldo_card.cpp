// The backup card in a running program: the copies panel, the confirmation, import and restart.
#include "host/backup_service.h"
#include "model/clock.h"
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "ui/admin/respaldo_card.h"
#include "ui/frame/app.h"
#include "ui/frame/pin.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace kelu;

// Qt Test fixture for the backup card: init() builds a fresh store, app and seeded data before
// every test slot, and cleanup() tears it down afterwards, so each test starts from three tables,
// a rate of 36.5 and an unlocked owner.
class TstRespaldoCard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Owns the store and its backup service; cleanup() resets the panel first, then the app built
    // on this persistence, and this last.
    std::unique_ptr<Persistence> m_p;
    std::unique_ptr<App> m_app;
    // Parent of the card under test; resetting it deletes the card, which is why m_card is a
    // QPointer that goes null instead of dangling.
    std::unique_ptr<QWidget> m_panel;
    QPointer<QWidget> m_card;

    // The same folder is handed to the BackupService in init(), so copies written by writeCopy()
    // are the ones the card lists.
    QString folder() const { return m_tmp.filePath(QStringLiteral("copias")); }
    Store& store() { return m_p->store(); }
    // A missing key reads as "<ninguno>" rather than an empty optional, so a failed QCOMPARE
    // prints something readable.
    std::string text(const QString& key) { return store().text(key).value_or(std::string("<ninguno>")); }
    void writeCopy(const QString& name, const QString& bcv)
    {
        // A second BackupService on the same folder writes a copy whose body holds the given rate
        // and an empty table list; the name carries the date and time the panel shows, e.g.
        // kelu-comida-20261215-173005.json appears as 15/12/2026 17:30:05.
        const auto w = BackupService(folder()).backup_write(
            name, QStringLiteral("{\"app\":\"comida\",\"ver\":1,\"ts\":1,\"data\":{\"kelu_bcv\":\"%1\","
                                 "\"kelu_mesas\":\"[]\"}}")
                      .arg(bcv));
        // QVERIFY2 only returns from this helper; the calling test still fails, but keeps running.
        QVERIFY2(w.isOk(), qPrintable(w.error()));
    }
    void openCard()
    {
        // Every call builds a new panel, and assigning it destroys the previous panel and card.
        m_panel = std::make_unique<QWidget>();
        m_card = makeRespaldoCard(*m_app, m_panel.get());
        QVERIFY(m_card);
        // Laid out as on the screen: the card takes the height it asks for.
        auto* column = new QVBoxLayout(m_panel.get());
        column->addWidget(m_card);
        column->addStretch();
        // Big enough for the card's full height, since the layout checks compare positions inside
        // it.
        m_panel->resize(520, 700);
        m_panel->show();
    }
    // Searches the whole card subtree by object name and gives nullptr when nothing matches.
    template <class T = QWidget> T* inCard(const QString& name) { return m_card->findChild<T*>(name); }
    // A file to import, written in the test's folder.
    QString importFile(const QString& name, const QByteArray& bytes)
    {
        const QString file = m_tmp.filePath(name);
        QFile f(file);
        // qFatal because a helper returning a QString cannot use QVERIFY; the run stops rather
        // than importing a half-written file.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }
    // The backup folder cannot be made: a file has its name. (A backup of the start may be making
    // the folder again meanwhile: try until the file holds the name.)
    void blockFolder()
    {
        QFile blocker(folder());
        // The lambda is re-run on each retry: a folder recreated by the start's backup is removed
        // again, and opening for writing creates the blocking file, which fails while a directory
        // holds the name. isOpen() keeps a later retry true once the file exists. The file stays
        // on disk when the QFile closes, and the test or cleanup() removes it.
        QTRY_VERIFY([&] {
            QDir(folder()).removeRecursively();
            return blocker.isOpen() || blocker.open(QIODevice::WriteOnly);
        }());
    }
    // "Restaurar desde archivo…" with the file chooser answered.
    void chooseImport(const QString& file)
    {
        // Answers the next file chooser with this path, so no native dialog opens during the test.
        setNextRespaldoOpenPath(file);
        QTest::mouseClick(inCard<QPushButton>(QStringLiteral("restaurarArchivoButton")), Qt::LeftButton);
    }
    // The tests compare this list in order against the rows' order on screen.
    QList<QLabel*> dates() { return m_card->findChildren<QLabel*>(QStringLiteral("copiaFechaLabel")); }
    // The question over the window, answered.
    void answer(bool yes, const QString& question)
    {
        RestaurarCopiaDialog* dialog = nullptr;
        // A dialog from an earlier question may still exist while it closes, so only one that is
        // not closing counts; the assignment inside the macro is redone on every retry.
        QTRY_VERIFY((dialog = m_app->findChild<RestaurarCopiaDialog*>()) && !dialog->closing());
        // The dialog's first QLabel is taken as the question text.
        QCOMPARE(dialog->findChild<QLabel*>()->text(), question);
        QTest::mouseClick(dialog->findChild<QPushButton*>(yes ? QStringLiteral("confirmarButton")
                                                              : QStringLiteral("cancelarButton")),
                          Qt::LeftButton);
    }

  private slots:
    // Runs before every test: the PIN is fixed, the store uses the backup folder, and the window
    // is shown and waits until the lists are read before the seed data is set.
    void init()
    {
        setDefaultPinForTests(QStringLiteral("0735"));
        m_p = std::make_unique<Persistence>(m_tmp.filePath(QStringLiteral("kelu.db")),
                                            std::make_shared<const BackupService>(folder()));
        m_app = std::make_unique<App>(*m_p);
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        // Seeding before listsRead() is true would race the app's own read of the lists.
        QTRY_VERIFY(m_app->data().listsRead());
        // A business with tables, the owner inside.
        Lista<Mesa> mesas;
        for (int i = 1; i <= 3; ++i) {
            Mesa m;
            m.id = i;
            m.name = QStringLiteral("Mesa %1").arg(i);
            mesas.push_back(share(m));
        }
        // Three tables and a rate of 36.5 are the baseline that tests compare against to tell
        // whether a restore or import happened.
        m_app->data().mesas.set(mesas);
        m_app->data().updateBcv(36.5);
        // Flushed so the store already holds "36.5" when text(keys::bcv) reads it.
        store().flush();
        // The lock starts open, so a restart shows up as the lock closing.
        m_app->lock().open();
        m_app->go(QStringLiteral("menu"));
    }
    void cleanup()
    {
        // Undoes Clock::setFixed for the next test.
        Clock::useSystem();
        m_panel.reset();
        m_app.reset();
        m_p.reset();
        QDir(folder()).removeRecursively();
        // Removes the blocking file left by blockFolder(); removeRecursively above handles the
        // directory case.
        QFile::remove(folder()); // a test that made a file of it
        // The temporary dir lives as long as the fixture, so the database is deleted by hand for
        // the next init() to start empty.
        QFile::remove(m_tmp.filePath(QStringLiteral("kelu.db")));
    }

    // Today's newest copies first, then yesterday and the days before, one row each with the day's
    // last copy, under a line that says so; every time with its seconds.
    void panelShowsTodayThenOneRowPerEarlierDay()
    {
        // Fixed at 15/12/2026 21:00, so the copy taken next is named for that moment and is
        // today's newest.
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(21, 0)).toMSecsSinceEpoch());
        // The copy the start asked for, taken now rather than in the middle of the checks.
        bool taken = false;
        // The backup is run and awaited here so it cannot land in the folder between the checks
        // below.
        m_p->backups().doBackup([&taken](bool ok) { taken = ok; });
        QTRY_VERIFY(taken);
        // Ten copies today, at 08:30:05 through 17:30:05. The expected list has 1 + 7 + 3 = 11
        // rows, so COPIAS_SHOWN must be 8: the 21:00 copy plus 17 down to 11, with 08, 09 and 10
        // left out.
        for (int h = 8; h <= 17; ++h)
            writeCopy(QString::asprintf("kelu-comida-20261215-%02d3005.json", h), QStringLiteral("40"));
        for (int d = 12; d <= 14; ++d) {
            // Two copies on each earlier day; only the later one, 22:15:10, should get that day's
            // row.
            writeCopy(QString::asprintf("kelu-comida-202612%02d-093000.json", d), QStringLiteral("40"));
            writeCopy(QString::asprintf("kelu-comida-202612%02d-221510.json", d), QStringLiteral("40"));
        }
        openCard();
        // Waits for the panel to fill: eight rows for today and one each for the 14th, 13th and
        // 12th.
        QTRY_COMPARE(dates().size(), COPIAS_SHOWN + 3);
        QStringList shown;
        for (auto* d : dates())
            shown << d->text();
        QStringList expected{QStringLiteral("15/12/2026 21:00:00")};
        for (int h = 17; h >= 11; --h)
            expected << QStringLiteral("15/12/2026 %1:30:05").arg(h);
        expected << QStringLiteral("14/12/2026 22:15:10") << QStringLiteral("13/12/2026 22:15:10")
                 << QStringLiteral("12/12/2026 22:15:10");
        QCOMPARE(shown, expected);
        // The line about earlier days sits between today's copies and theirs.
        auto* dias = inCard<QLabel>(QStringLiteral("copiasDiasLabel"));
        QVERIFY(dias);
        QTRY_VERIFY(dias->isVisibleTo(m_card));
        QCOMPARE(dias->text(), COPIAS_DIAS);
        // The label's top must fall below the last of today's rows (index COPIAS_SHOWN - 1) and
        // above the first earlier-day row (index COPIAS_SHOWN).
        const int y = dias->mapTo(m_card, QPoint()).y();
        QVERIFY(dates().at(COPIAS_SHOWN - 1)->mapTo(m_card, QPoint()).y() < y);
        QVERIFY(y < dates().at(COPIAS_SHOWN)->mapTo(m_card, QPoint()).y());
        // One restore button per row shown.
        QCOMPARE(m_card->findChildren<QPushButton*>(QStringLiteral("restaurarCopiaButton")).size(),
                 COPIAS_SHOWN + 3);
        QVERIFY(inCard(QStringLiteral("copiasAuto"))->isVisibleTo(m_card));
    }

    // Runs restoreAsksFirst twice, once declining and once confirming.
    void restoreAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addRow("declined") << false;
        QTest::addRow("confirmed") << true;
    }
    void restoreAsksFirst()
    {
        QFETCH(bool, confirm);
        writeCopy(QStringLiteral("kelu-comida-20261201-120000.json"), QStringLiteral("40"));
        openCard();
        QTRY_COMPARE(dates().size(), 1);
        QTest::mouseClick(inCard<QPushButton>(QStringLiteral("restaurarCopiaButton")), Qt::LeftButton);
        // Looked up straight after the click with no wait, so the dialog is expected to exist at
        // once.
        auto* dialog = m_app->findChild<RestaurarCopiaDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLabel*>()->text() == COPIA_PREGUNTA);
        QTest::mouseClick(dialog->findChild<QPushButton*>(confirm ? QStringLiteral("confirmarButton")
                                                                  : QStringLiteral("cancelarButton")),
                          Qt::LeftButton);
        if (!confirm) {
            QTRY_VERIFY(!m_app->findChild<RestaurarCopiaDialog*>());
            // Gives a restore that wrongly went ahead time to show in the data before the seed
            // values are checked.
            QTest::qWait(300);
            QCOMPARE(text(keys::bcv), std::string("36.5"));
            QCOMPARE(m_app->data().mesas.value().size(), std::size_t(3));
            QVERIFY(m_app->lock().unlocked());
            QCOMPARE(m_app->frame().screen(), QStringLiteral("menu"));
            return;
        }
        // Restored and restarted: every key read again, home, the lock closed.
        QTRY_VERIFY(!m_app->lock().unlocked());
        QCOMPARE(m_app->frame().screen(), QStringLiteral("home"));
        QCOMPARE(text(keys::bcv), std::string("40"));
        QCOMPARE(m_app->data().bcv(), 40.0);
        QCOMPARE(m_app->data().mesas.value().size(), std::size_t(0));
        QVERIFY(m_app->isEnabled());
        // The old lists were not written back.
        store().flush();
        QCOMPARE(text(keys::mesas), std::string("[]"));
    }

    void importShowsSuccessThenRestarts()
    {
        const QString file =
            importFile(QStringLiteral("respaldo.json"), "{\"data\":{\"kelu_bcv\":\"41\",\"kelu_mesas\":\"[]\"}}");
        openCard();
        chooseImport(file);
        answer(true, IMPORT_PREGUNTA);
        auto* message = inCard<QLabel>(QStringLiteral("respaldoMessageLabel"));
        QTRY_COMPARE(message->text(), IMPORT_OK);
        QCOMPARE(message->property("tone").toString(), QStringLiteral("green"));
        // Between the message and the restart nothing reaches the old lists.
        QVERIFY(!m_app->isEnabled());
        QVERIFY(m_app->lock().unlocked());
        QTRY_VERIFY(!m_app->lock().unlocked());
        QVERIFY(m_app->isEnabled());
        QCOMPARE(m_app->frame().screen(), QStringLiteral("home"));
        QCOMPARE(m_app->data().bcv(), 41.0);
        QCOMPARE(m_app->data().mesas.value().size(), std::size_t(0));
        store().flush();
        QCOMPARE(text(keys::mesas), std::string("[]"));
    }

    // An import replaces the owner PIN, the settings and the lists: asked first, and declining
    // changes nothing.
    void importAsksFirst()
    {
        const QString file = importFile(QStringLiteral("respaldo.json"),
                                        "{\"data\":{\"kelu_bcv\":\"41\",\"kelu_mesas\":\"[]\",\"kelu_pin\":\"1111\"}}");
        openCard();
        // Read before the import, since the file would replace the PIN with 1111.
        const std::string pin = text(keys::pin);
        chooseImport(file);
        QVERIFY(IMPORT_PREGUNTA.contains(QStringLiteral("PIN")));
        answer(false, IMPORT_PREGUNTA);
        QTRY_VERIFY(!m_app->findChild<RestaurarCopiaDialog*>());
        // Waits past the restart delay, so a restart scheduled despite the refusal would already
        // have happened.
        QTest::qWait(IMPORT_RESTART_MS + 100);
        QVERIFY(inCard<QLabel>(QStringLiteral("respaldoMessageLabel"))->isHidden());
        QCOMPARE(text(keys::bcv), std::string("36.5"));
        QCOMPARE(text(keys::pin), pin);
        QVERIFY(m_app->lock().unlocked());
        QCOMPARE(m_app->data().mesas.value().size(), std::size_t(3));
    }

    // When the data replaced cannot be saved first, the owner is asked again, "No" first.
    void importWithoutASafetyCopyDefaultsToNo()
    {
        const QString file = importFile(QStringLiteral("respaldo.json"), "{\"data\":{\"kelu_bcv\":\"41\"}}");
        openCard();
        // The folder is blocked before the import, so the safety copy of the current data cannot
        // be written and a second question follows the first.
        blockFolder();
        chooseImport(file);
        answer(true, IMPORT_PREGUNTA);
        RestaurarCopiaDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = m_app->findChild<RestaurarCopiaDialog*>()) && !dialog->closing() &&
                    dialog->findChild<QLabel*>()->text() == SIN_COPIA_PREGUNTA);
        QVERIFY(m_app->isEnabled());
        auto* no = dialog->findChild<QPushButton*>(QStringLiteral("cancelarButton"));
        QCOMPARE(no->text(), QStringLiteral("No"));
        // With focus on "No", Space presses it, so a reflexive keypress declines.
        QCOMPARE(dialog->focusWidget(), no);
        QTest::keyClick(no, Qt::Key_Space);
        auto* message = inCard<QLabel>(QStringLiteral("respaldoMessageLabel"));
        QTRY_COMPARE(message->text(), SIN_COPIA_PREVIA);
        QCOMPARE(text(keys::bcv), std::string("36.5"));
        QVERIFY(m_app->isEnabled());
        QVERIFY(inCard<QPushButton>(QStringLiteral("restaurarArchivoButton"))->isEnabled());
        // Succeeds only if the blocker is still a file, and clears it for the next test.
        QVERIFY(QFile::remove(folder()));
    }

    // "Respaldar ahora" sits at the left like every other control, and stays put when its status
    // line appears.
    void respaldarAhoraStaysLeftAndStill()
    {
        openCard();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        auto* ahora = inCard<QPushButton>(QStringLiteral("respaldarAhoraButton"));
        auto* descargar = inCard<QPushButton>(QStringLiteral("descargarButton"));
        auto* status = inCard<QLabel>(QStringLiteral("copiasStatusLabel"));
        QTRY_VERIFY(ahora->isVisible());
        const QRect before(ahora->mapTo(m_card, QPoint(0, 0)), ahora->size());
        // "Respaldar ahora" starts at the same x as "Descargar".
        QCOMPARE(before.left(), descargar->mapTo(m_card, QPoint(0, 0)).x());
        QTest::mouseClick(ahora, Qt::LeftButton);
        // Either status text is accepted.
        QTRY_VERIFY(status->text() == COPIA_GUARDADA || status->text() == COPIA_SIN_CAMBIOS);
        // Applies any pending relayout caused by the status line appearing before the geometry is
        // compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(QRect(ahora->mapTo(m_card, QPoint(0, 0)), ahora->size()), before);
        QVERIFY(status->isVisible());
    }

    void refusedFileShowsCoralAndStays()
    {
        // Valid JSON, but an array rather than an object; it is refused with a coral message, and
        // the app stays enabled, unlocked and keeps its three tables.
        const QString file = importFile(QStringLiteral("no.json"), "[1,2,3]");
        openCard();
        chooseImport(file);
        answer(true, IMPORT_PREGUNTA);
        auto* message = inCard<QLabel>(QStringLiteral("respaldoMessageLabel"));
        QTRY_COMPARE(message->text(), IMPORT_FALLO);
        QCOMPARE(message->property("tone").toString(), QStringLiteral("coral"));
        QVERIFY(m_app->isEnabled());
        QVERIFY(m_app->lock().unlocked());
        QCOMPARE(m_app->data().mesas.value().size(), std::size_t(3));
    }

    void emptyDataIsANeutralNoOp()
    {
        // An empty data object gives the neutral IMPORT_NADA message with no tone, and after the
        // restart delay nothing has restarted.
        const QString file = importFile(QStringLiteral("vacio.json"), "{\"app\":\"KELU Restaurante\",\"data\":{}}");
        openCard();
        chooseImport(file);
        answer(true, IMPORT_PREGUNTA);
        auto* message = inCard<QLabel>(QStringLiteral("respaldoMessageLabel"));
        QTRY_COMPARE(message->text(), IMPORT_NADA);
        QCOMPARE(message->property("tone").toString(), QString());
        QTest::qWait(IMPORT_RESTART_MS + 100);
        QVERIFY(m_app->isEnabled());
        QVERIFY(m_app->lock().unlocked());
        QCOMPARE(m_app->frame().screen(), QStringLiteral("menu"));
        QCOMPARE(m_app->data().mesas.value().size(), std::size_t(3));
    }

    void respaldarAhoraThatCannotWriteSaysSo()
    {
        openCard();
        blockFolder();
        QTest::mouseClick(inCard<QPushButton>(QStringLiteral("respaldarAhoraButton")), Qt::LeftButton);
        auto* status = inCard<QLabel>(QStringLiteral("copiasStatusLabel"));
        QTRY_COMPARE(status->text(), COPIA_FALLO);
        // Pins the exact wording the owner sees.
        QCOMPARE(COPIA_FALLO, QStringLiteral("No se pudo"));
        QVERIFY(status->isVisibleTo(m_card));
        QVERIFY(QFile::remove(folder()));
    }

    void panelHiddenWithoutTheBackupFolder()
    {
        // No backup service, so there is no folder: the copies panel stays hidden while
        // "Descargar" stays visible. These locals are destroyed in reverse order, the panel and
        // card first.
        Persistence alone(m_tmp.filePath(QStringLiteral("solo.db")), nullptr);
        App app(alone);
        QWidget panel;
        QPointer<QWidget> card = makeRespaldoCard(app, &panel);
        QVERIFY(card);
        panel.resize(520, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* copias = card->findChild<QWidget*>(QStringLiteral("copiasAuto"));
        QVERIFY(copias);
        QVERIFY(!copias->isVisibleTo(card));
        QVERIFY(card->findChild<QPushButton*>(QStringLiteral("descargarButton"))->isVisibleTo(card));
        // Checked again after a pause so a late refresh cannot bring the panel back.
        QTest::qWait(100);
        QVERIFY(!copias->isVisibleTo(card));
        QVERIFY(card->findChildren<QLabel*>(QStringLiteral("copiaFechaLabel")).isEmpty());
    }

    void noFileChosenDoesNothing()
    {
        openCard();
        // An empty path stands for a cancelled chooser on both import and export; neither may show
        // a message or leave "Descargar" disabled.
        setNextRespaldoOpenPath(QString());
        QTest::mouseClick(inCard<QPushButton>(QStringLiteral("restaurarArchivoButton")), Qt::LeftButton);
        setNextRespaldoSavePath(QString());
        QTest::mouseClick(inCard<QPushButton>(QStringLiteral("descargarButton")), Qt::LeftButton);
        QTest::qWait(200);
        QVERIFY(inCard<QLabel>(QStringLiteral("respaldoMessageLabel"))->isHidden());
        QVERIFY(inCard<QPushButton>(QStringLiteral("descargarButton"))->isEnabled());
    }

    void exportSavesWhereChosen()
    {
        openCard();
        const QString file = m_tmp.filePath(QStringLiteral("salida.json"));
        setNextRespaldoSavePath(file);
        QTest::mouseClick(inCard<QPushButton>(QStringLiteral("descargarButton")), Qt::LeftButton);
        auto* message = inCard<QLabel>(QStringLiteral("respaldoMessageLabel"));
        QTRY_COMPARE(message->text(), RESPALDO_OK);
        QCOMPARE(message->property("tone").toString(), QStringLiteral("green"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The exported file holds the seeded rate under data.kelu_bcv, the same layout the import
        // tests feed back in.
        const Json j = parseJson(f.readAll().toStdString());
        QCOMPARE(j["data"]["kelu_bcv"].get<std::string>(), std::string("36.5"));
        QVERIFY(m_app->lock().unlocked()); // an export changes nothing
    }
};

// Creates the application and runs every private slot with init() and cleanup() around each; the
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstRespaldoCard)
#include "tst_respaldo_card.moc"
