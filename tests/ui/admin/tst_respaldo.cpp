// Export, import and restore of every stored key, and the files they must refuse.
#include "host/backup_service.h"
#include "model/clock.h"
#include "model/json.h"
#include "store/auto_backup.h"
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "store/respaldo.h"
#include "ui/admin/respaldo_state.h"
#include "ui/frame/pin.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <map>
#include <memory>

using namespace kelu;

namespace {

using Texts = std::map<QString, std::string>;

// A store with its backup folder and the card's state, in a temporary folder.
struct Bench
{
    // Members are built in declaration order, so folder is filled before p hands it to its
    // BackupService. capacity sets how much the store accepts, which lets tests force a refusal.
    explicit Bench(const QString& dir, std::uint64_t capacity = Store::kDefaultCapacity)
        : folder(dir + QStringLiteral("/copias")),
          p(dir + QStringLiteral("/kelu.db"), std::make_shared<const BackupService>(folder), capacity)
    {
        // The hooks stand in for the window: restart only counts calls, and hold keeps the last
        // value it was given.
        RespaldoHooks hooks;
        hooks.context = &context;
        hooks.restart = [this] { ++restarts; };
        hooks.hold = [this](bool h) { held = h; };
        state = std::make_unique<RespaldoState>(p, hooks);
        p.store().flush(); // the start-up sweep of unfinished copies is over
    }
    Texts texts()
    {
        // A key with no text maps to an empty string, so before/after maps compare every key the
        // store lists.
        Texts out;
        for (const auto& k : p.store().keys())
            out[k] = p.store().text(k).value_or(std::string());
        return out;
    }
    void run(const std::function<void()>& action)
    {
        // The spy is attached before the action, so the finished signal it triggers is not missed;
        // wait fails the test after ten seconds without it.
        QSignalSpy done(state.get(), &RespaldoState::finished);
        action();
        QVERIFY(done.wait(10000));
    }
    QStringList copias() const
    {
        // Only automatic-copy names are listed, sorted by name; with a yyyyMMdd-hhmmss stamp in
        // the name, that puts the oldest first.
        return QDir(folder).entryList({QStringLiteral("kelu-comida-*.json")}, QDir::Files, QDir::Name);
    }
    QString folder;
    Persistence p;
    QObject context;
    int restarts = 0;
    bool held = false;
    std::unique_ptr<RespaldoState> state;
};

StoreOp listOp(const QString& key, std::vector<std::string> items)
{
    // A List operation stores one JSON text per record, the way the program keeps its own lists,
    // instead of one joined text.
    StoreOp op;
    op.kind = StoreOp::Kind::List;
    op.key = key;
    op.items = std::move(items);
    return op;
}

// A business as the program stores it: lists record by record, settings as texts, the PIN hashed.
void fillBusiness(Store& s)
{
    // Values are stored as JSON text: the theme as a quoted string, bcv as a bare number.
    s.setText(keys::theme, "\"light\"");
    s.setText(keys::bcv, "36.5");
    // The PIN is kept only as its hash, so an import has to carry the hash back.
    s.setText(keys::pin, toStd(pin::hashed(QStringLiteral("2580"))));
    // The profile holds escaped quotes and a newline, so escaping is tested on the way out and
    // back in.
    s.setText(keys::perfil, "{\"nombre\":\"Café \\\"El Sol\\\"\",\"rif\":\"J-1\",\"tel\":\"\",\"dir\":\"Av. "
                            "1\\nLocal 2\",\"logo\":\"\"}");
    s.setText(keys::taxcfg, "{\"ivaOn\":true,\"ivaPct\":16,\"servOn\":false,\"servPct\":10}");
    s.setText(keys::gastosfijos, "[{\"id\":1,\"nombre\":\"Alquiler\",\"monto\":300}]");
    s.write({listOp(keys::ventas, {"{\"id\":3,\"total\":12.5,\"ts\":3}", "{\"id\":2,\"total\":4,\"ts\":2}"}),
             listOp(keys::platos, {"{\"id\":1,\"name\":\"Arepa\",\"price\":3}"})});
    // This key lacks the kelu_ prefix, so exports leave it out; that is why round-trip tests erase
    // it from the expected texts.
    s.setText(QStringLiteral("otra_cosa"), "no se copia");
    s.flush();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstRespaldo : public QObject
{
    Q_OBJECT
  private slots:
    void init()
    {
        // Fixes the clock at a UTC instant with nonzero milliseconds, so every name and fecha
        // built from Clock is the same on each run; cleanup gives the clock back to the system.
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(21, 30, 5, 42), Qt::UTC).toMSecsSinceEpoch());
    }
    void cleanup() { Clock::useSystem(); }

    void fileName_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("name");
        QTest::addRow("utc") << QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1, 7), Qt::UTC)
                             << "2026-03-07T09:05:01.007Z"
                             << "KELU-respaldo-2026-03-07.json";
        // 20:30 in Caracas (UTC−4) is already the next day in UTC.
        QTest::addRow("evening west of UTC")
            << QDateTime(QDate(2026, 12, 31), QTime(20, 30), QTimeZone(-4 * 3600))
            << "2027-01-01T00:30:00.000Z"
            << "KELU-respaldo-2027-01-01.json";
    }
    void fileName()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, fecha);
        QFETCH(QString, name);
        // respaldoFecha gives UTC with three-digit milliseconds and a trailing Z; the file name
        // takes its date from that same UTC instant, not from local time.
        QCOMPARE(respaldoFecha(when.toMSecsSinceEpoch()), fecha);
        QCOMPARE(respaldoFileName(when.toMSecsSinceEpoch()), name);
    }

    void exportContentIsIndentedWithStoredTexts()
    {
        QTemporaryDir tmp;
        Store s(tmp.filePath(QStringLiteral("k.db")));
        s.setText(keys::theme, "\"dark\"");
        s.write({listOp(keys::mesas, {"{\"id\":1,\"name\":\"Mesa 1\"}", "{\"id\":2}"})});
        s.setText(QStringLiteral("fuera"), "x");
        QByteArray out;
        // The content is written from a snapshot of the prefixed keys, taken inside the store's
        // database access.
        s.withDb([&](StoreDb& db) {
            QBuffer b(&out);
            b.open(QIODevice::WriteOnly);
            QVERIFY(writeRespaldoContent(b, QStringLiteral("2026-12-15T21:30:05.042Z"),
                                         db.snapshot(KELU_PREFIX)));
        });
        // Two-space indentation, with app, then fecha, then data. Inside data, keys come in name
        // order: mesas comes before theme although theme was written first. Each value is the
        // stored text as a JSON string, the list is rejoined as "[a,b]", and "fuera" lacks the
        // prefix and is absent.
        QCOMPARE(out,
                 QByteArray(
                     "{\n"
                     "  \"app\": \"KELU Restaurante\",\n"
                     "  \"fecha\": \"2026-12-15T21:30:05.042Z\",\n"
                     "  \"data\": {\n"
                     "    \"kelu_mesas\": \"[{\\\"id\\\":1,\\\"name\\\":\\\"Mesa 1\\\"},{\\\"id\\\":2}]\",\n"
                     "    \"kelu_theme\": \"\\\"dark\\\"\"\n"
                     "  }\n"
                     "}"));
    }

    void exportThenImportOnFreshStoreReproducesEveryKey()
    {
        QTemporaryDir a, b;
        const QString file = a.filePath(QStringLiteral("KELU-respaldo.json"));
        Texts before;
        {
            // Scoped so the exporting store closes before the import runs against a second folder.
            Bench from(a.path());
            fillBusiness(from.p.store());
            before = from.texts();
            // The test picks the file name; the header check below shows that fecha comes from the
            // fixed clock.
            from.run([&] { from.state->exportTo(file, Clock::nowMs()); });
            QCOMPARE(from.state->message(), RESPALDO_OK);
            QVERIFY(from.state->messageOk());
            QVERIFY(readAll(file).startsWith(
                "{\n  \"app\": \"KELU Restaurante\",\n  \"fecha\": \"2026-12-15T21:30:05.042Z\""));
        }
        Bench to(b.path());
        to.run([&] { to.state->importFrom(file); });
        QCOMPARE(to.state->message(), IMPORT_OK);
        QVERIFY(to.state->messageOk());
        // The restart hook fires some time after the import finishes, hence QTRY.
        QTRY_COMPARE(to.restarts, 1);
        before.erase(QStringLiteral("otra_cosa"));
        QCOMPARE(to.texts(), before);
        // hold is released again once the import is over.
        QVERIFY(!to.held);
        // The program's own lists go back record by record, as it keeps them.
        to.p.store().withDb([](StoreDb& db) { QVERIFY(db.entry(keys::ventas)->list); });
    }

    // A list text comes back byte for byte; it is kept record by record only when it is exactly
    // "[" + objects joined by "," + "]", the way the program writes lists.
    void importedListsSplitOnlyWhereTheProgramWould_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("records"); // -1: kept as one text
        QTest::addRow("two records") << QByteArray("[{\"id\":1},{\"id\":2}]") << 2;
        // Braces, brackets, quotes and backslashes inside strings must not be taken for record
        // boundaries; four records result.
        QTest::addRow("braces, brackets and quotes in texts")
            << QByteArray("[{\"n\":\"a}\\\"{\"},{\"n\":\"b\\\\\"},{\"n\":\"][\"},{\"n\":\"\\\\\\\"}\"}]") << 4;
        // The inner arrays and objects all belong to the single outer record.
        QTest::addRow("nested") << QByteArray("[{\"items\":[{\"name\":\"x\"}],\"k\":{\"a\":[]}}]") << 1;
        QTest::addRow("empty") << QByteArray("[]") << 0;
        // A space after the comma is not the program's exact form, so the list stays one text even
        // though it is valid JSON.
        QTest::addRow("space after a comma") << QByteArray("[{\"id\":1}, {\"id\":2}]") << -1;
        QTest::addRow("a number among records") << QByteArray("[{\"id\":1},2]") << -1;
        // Malformed lists also stay one text and still come back byte for byte.
        QTest::addRow("not closed") << QByteArray("[{\"id\":1]") << -1;
        QTest::addRow("text never closed") << QByteArray("[{\"id\":\"1}]") << -1;
    }
    void importedListsSplitOnlyWhereTheProgramWould()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, records);
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        const QString file = tmp.filePath(QStringLiteral("lista.json"));
        const std::string text = list.toStdString();
        // The list text goes in as a JSON string value under kelu_compras, in a file that has
        // nothing but data.
        writeFile(file, QByteArray::fromStdString("{\"data\":{\"kelu_compras\":" + dumpJson(Json(text)) + "}}"));
        bench.run([&] { bench.state->importFrom(file); });
        QCOMPARE(bench.state->message(), IMPORT_OK);
        QCOMPARE(bench.texts()[keys::compras], text);
        bench.p.store().withDb([&](StoreDb& db) {
            const auto* e = db.entry(keys::compras);
            QVERIFY(e);
            // list must be set for exactly the split rows, and then sizes holds one entry per
            // record.
            QCOMPARE(e->list, records >= 0);
            if (records >= 0)
                QCOMPARE(static_cast<int>(e->sizes.size()), records);
        });
    }

    void importKeepsKeysTheFileLacks()
    {
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        fillBusiness(bench.p.store());
        const QString file = tmp.filePath(QStringLiteral("sin-gastos.json"));
        // The file names only bcv and theme; every other key filled above must keep its value.
        writeFile(
            file,
            "{\"app\":\"KELU Restaurante\",\"data\":{\"kelu_bcv\":\"40\",\"kelu_theme\":\"\\\"dark\\\"\"}}");
        Texts expected = bench.texts();
        expected[keys::bcv] = "40";
        expected[keys::theme] = "\"dark\"";
        bench.run([&] { bench.state->importFrom(file); });
        QCOMPARE(bench.texts(), expected);
        QTRY_COMPARE(bench.restarts, 1);
    }

    void automaticBackupImportsLikeAnExport()
    {
        QTemporaryDir a, b;
        Texts before;
        QString copy;
        {
            Bench from(a.path());
            fillBusiness(from.p.store());
            before = from.texts();
            bool ok = false;
            // doBackup writes an automatic copy to the folder, and its callback reports success.
            from.p.backups().doBackup([&](bool r) { ok = r; });
            QTRY_VERIFY(ok);
            QCOMPARE(from.copias().size(), 1);
            // The copy's full path is kept before its Bench goes out of scope.
            copy = from.folder + QLatin1Char('/') + from.copias().first();
        }
        Bench to(b.path());
        to.run([&] { to.state->importFrom(copy); });
        QCOMPARE(to.state->message(), IMPORT_OK);
        before.erase(QStringLiteral("otra_cosa"));
        QCOMPARE(to.texts(), before);
    }

    void safetyBackupHoldsTheReplacedDataBeforeTheWrite_data()
    {
        QTest::addColumn<bool>("fromPanel");
        QTest::addRow("import") << false;
        QTest::addRow("restore") << true;
    }
    void safetyBackupHoldsTheReplacedDataBeforeTheWrite()
    {
        QFETCH(bool, fromPanel);
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        // The same payload serves as a panel copy under an old stamped name and as a plain file
        // for the import row.
        const QString payload = "{\"app\":\"comida\",\"ver\":1,\"ts\":1,\"data\":{\"kelu_bcv\":\"99\"}}";
        const QString name = QStringLiteral("kelu-comida-20200101-101010.json");
        const auto w = BackupService(bench.folder).backup_write(name, payload);
        QVERIFY2(w.isOk(), qPrintable(w.error()));
        const QString file = tmp.filePath(QStringLiteral("f.json"));
        writeFile(file, payload.toUtf8());
        bench.p.store().setText(keys::bcv, "36.5");
        bench.p.store().flush();
        // When the new data lands, a copy holding the old data must already be on disk.
        bool checked = false;
        // The slot runs on every store write. The guard lets it act once, at the first write that
        // puts 99 under bcv. It then counts the copies that hold the old 36.5, and exactly one
        // must exist at that moment.
        connect(&bench.p.store(), &Store::written, this, [&](const QStringList& written) {
            if (!written.contains(keys::bcv) || checked ||
                bench.p.store().text(keys::bcv) != std::string("99"))
                return;
            checked = true;
            QStringList holding;
            for (const auto& n : bench.copias()) {
                const Json j = parseJson(BackupService(bench.folder).backup_read(n).value().toStdString());
                // Copies whose bcv differs, such as the restored one with 99, are not counted.
                if (j["data"].value("kelu_bcv", std::string()) == "36.5") holding.append(n);
            }
            QCOMPARE(holding.size(), 1);
        });
        if (fromPanel)
            bench.run([&] { bench.state->restaurarCopia(name); });
        else
            bench.run([&] { bench.state->importFrom(file); });
        // checked is tested after the restart, which proves that the write it watches really
        // happened.
        QTRY_COMPARE(bench.restarts, 1);
        QVERIFY(checked);
        QCOMPARE(bench.p.store().text(keys::bcv).value(), std::string("99"));
    }

    void refusedImportLeavesEveryKeyAsItWas()
    {
        QTemporaryDir tmp;
        // A 4096-byte store: the business data and 3800 bytes of profile will not fit in it
        // together.
        Bench bench(tmp.path(), 4096);
        fillBusiness(bench.p.store());
        const Texts before = bench.texts();
        // The file fits the store, but not together with what stays in it.
        const QString file = tmp.filePath(QStringLiteral("grande.json"));
        const std::string big(3800, 'x');
        writeFile(file, QByteArray::fromStdString("{\"data\":{\"kelu_bcv\":\"40\",\"kelu_perfil\":\"" + big +
                                                  "\"}}"));
        // The file alone is under the capacity, so the refusal comes from the total, not from the
        // file's size.
        QVERIFY(QFileInfo(file).size() < 4096);
        bench.run([&] { bench.state->importFrom(file); });
        QCOMPARE(bench.state->message(), IMPORT_NO_GUARDADO);
        QVERIFY(!bench.state->messageOk());
        QCOMPARE(bench.texts(), before);
        // Nothing of it waits in memory for a later write to store it.
        bench.p.store().setText(keys::theme, "\"dark\"");
        bench.p.store().flush();
        QCOMPARE(bench.p.store().text(keys::bcv).value(), std::string("36.5"));
        bench.p.store().withDb([](StoreDb& db) { QVERIFY(!db.hasPending()); });
        // A second is left for a stray restart to fire; none may.
        QTest::qWait(1000);
        QCOMPARE(bench.restarts, 0);
        QVERIFY(!bench.held);
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key"); // accepted: the key to check
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("message");

        // An empty key marks a refused file, and its stored value is then unused.
        const QByteArray none;
        const QByteArray backup =
            "{\"app\":\"comida\",\"ver\":1,\"ts\":1,\"data\":{\"kelu_bcv\":\"40\",\"kelu_theme\":"
            "\"\\\"dark\\\"\",\"kelu_perfil\":\"{\\\"nombre\\\":\\\"X\\\"}\"}}";
        // Files that are not JSON or whose data is not an object fail with IMPORT_FALLO.
        QTest::addRow("empty file") << QByteArray() << QString() << none << IMPORT_FALLO;
        QTest::addRow("not JSON") << QByteArray("hola, esto no es un respaldo") << QString() << none << IMPORT_FALLO;
        QTest::addRow("array") << QByteArray("[{\"data\":{\"kelu_bcv\":\"40\"}}]") << QString() << none << IMPORT_FALLO;
        QTest::addRow("object without data")
            << QByteArray("{\"app\":\"KELU Restaurante\",\"kelu_bcv\":\"40\"}") << QString() << none << IMPORT_FALLO;
        QTest::addRow("data string") << QByteArray("{\"data\":\"kelu_bcv\"}") << QString() << none << IMPORT_FALLO;
        QTest::addRow("data number") << QByteArray("{\"data\":40}") << QString() << none << IMPORT_FALLO;
        QTest::addRow("data null") << QByteArray("{\"data\":null}") << QString() << none << IMPORT_FALLO;
        // Nothing of the program's in it: nothing to restore, said plainly, nothing changed.
        QTest::addRow("data array") << QByteArray("{\"data\":[\"40\"]}") << QString() << none << IMPORT_NADA;
        QTest::addRow("data empty") << QByteArray("{\"data\":{}}") << QString() << none << IMPORT_NADA;
        // Only keys that start with lower-case kelu_ count, so bcv and KELU_bcv are both ignored.
        QTest::addRow("data without kelu_")
            << QByteArray("{\"data\":{\"bcv\":\"40\",\"KELU_bcv\":\"41\"}}") << QString() << none << IMPORT_NADA;
        // Half of a valid automatic copy ends in the middle of its JSON and fails.
        QTest::addRow("truncated automatic backup") << backup.left(backup.size() / 2) << QString() << none << IMPORT_FALLO;
        // A hundred thousand nested brackets, at top level or under a key, must be refused.
        QTest::addRow("deep nesting")
            << QByteArray(100000, '[') + QByteArray(100000, ']') << QString() << none << IMPORT_FALLO;
        QTest::addRow("deep nesting inside data")
            << QByteArray("{\"data\":{\"kelu_bcv\":") + QByteArray(100000, '[') + QByteArray(100000, ']') +
                   "}}"
            << QString() << none << IMPORT_FALLO;
        // 70,000 bytes of value exceed the 64 KiB capacity that badInput gives its store.
        QTest::addRow("larger than the store")
            << QByteArray("{\"data\":{\"kelu_bcv\":\"") + QByteArray(70000, '7') + "\"}}" << QString()
            << none << IMPORT_FALLO;
        QTest::addRow("BOM before garbage") << QByteArray("\xEF\xBB\xBFno") << QString() << none << IMPORT_FALLO;
        // Read as text, a byte order mark is not part of it.
        QTest::addRow("BOM before a backup") << QByteArray("\xEF\xBB\xBF") + backup << QString(keys::perfil)
                                             << QByteArray("{\"nombre\":\"X\"}") << IMPORT_OK;
        // A number is stored as its JSON text, so 36.50 becomes 36.5.
        QTest::addRow("number value")
            << QByteArray("{\"data\":{\"kelu_bcv\":36.50}}") << QString(keys::bcv) << QByteArray("36.5") << IMPORT_OK;
        // An object is stored as compact JSON, with its spaces dropped.
        QTest::addRow("object value")
            << QByteArray("{\"data\":{\"kelu_taxcfg\":{ \"ivaOn\" : true, \"ivaPct\": 16 }}}")
            << QString(keys::taxcfg) << QByteArray("{\"ivaOn\":true,\"ivaPct\":16}") << IMPORT_OK;
        // null is stored as the text null.
        QTest::addRow("null value") << QByteArray("{\"data\":{\"kelu_theme\":null}}") << QString(keys::theme)
                                    << QByteArray("null") << IMPORT_OK;
        // A string is stored as given, even when it is not valid JSON for its key.
        QTest::addRow("unreadable text for its key")
            << QByteArray("{\"data\":{\"kelu_ventas\":\"[{\\\"id\\\":1\"}}") << QString(keys::ventas)
            << QByteArray("[{\"id\":1") << IMPORT_OK;
        // Escapes of every kind come back as the text they stand for.
        QTest::addRow("escaped text")
            << QByteArray("{\"data\":{\"kelu_perfil\":\"x\\u00e9\\ud83d\\ude00\\n\\/\\\\y\\\"\"}}")
            << QString(keys::perfil) << QByteArray("x\xC3\xA9\xF0\x9F\x98\x80\n/\\y\"") << IMPORT_OK;
    }
    void badInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QString, message);
        QTemporaryDir tmp;
        Bench bench(tmp.path(), 64 * 1024);
        fillBusiness(bench.p.store());
        const Texts before = bench.texts();
        const QString file = tmp.filePath(QStringLiteral("in.json"));
        writeFile(file, content);
        bench.run([&] { bench.state->importFrom(file); });
        QCOMPARE(bench.state->message(), message);
        // The neutral tone is expected only for IMPORT_NADA.
        QCOMPARE(bench.state->messageNeutral(), message == IMPORT_NADA);
        if (key.isEmpty()) {
            QVERIFY(!bench.held);
            QVERIFY(!bench.state->messageOk());
            QCOMPARE(bench.texts(), before);
            QVERIFY(bench.copias().isEmpty()); // nothing was about to be replaced
            // Waiting past the restart delay shows that no restart was scheduled.
            QTest::qWait(IMPORT_RESTART_MS + 100);
            QCOMPARE(bench.restarts, 0);
            QVERIFY(bench.copias().isEmpty());
        } else {
            QVERIFY(bench.state->messageOk());
            // Accepted rows check the one key named against its expected stored bytes.
            QCOMPARE(QByteArray::fromStdString(bench.p.store().text(key).value()), stored);
            QTRY_COMPARE(bench.restarts, 1);
            QVERIFY(!bench.held);
        }
    }

    void unreadableFileFails()
    {
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        // A file that does not exist fails like unreadable content.
        bench.run([&] { bench.state->importFrom(tmp.filePath(QStringLiteral("no-existe.json"))); });
        QCOMPARE(bench.state->message(), IMPORT_FALLO);
    }

    void exportThatCannotBeWrittenFails()
    {
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        fillBusiness(bench.p.store());
        bench.run([&] {
            // The parent folders do not exist, so the write fails.
            bench.state->exportTo(tmp.filePath(QStringLiteral("no/hay/carpeta.json")), Clock::nowMs());
        });
        QCOMPARE(bench.state->message(), RESPALDO_FALLO);
        QVERIFY(!bench.state->messageOk());
    }

    // The copy taken as the interface restarts holds the new data, and it does not take the
    // place of the copy taken just before, even within the same second.
    void restartTakesACopyOfTheNewData_data()
    {
        QTest::addColumn<bool>("fromPanel");
        QTest::addRow("import") << false;
        QTest::addRow("restore") << true;
    }
    void restartTakesACopyOfTheNewData()
    {
        QFETCH(bool, fromPanel);
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        const QByteArray payload = "{\"app\":\"comida\",\"ver\":1,\"ts\":1,\"data\":{\"kelu_bcv\":\"99\"}}";
        const QString name = QStringLiteral("kelu-comida-20200101-101010.json");
        // The payload serves both as a panel copy and as the file to import.
        QVERIFY(BackupService(bench.folder).backup_write_utf8(name, payload).isOk());
        const QString file = tmp.filePath(QStringLiteral("f.json"));
        writeFile(file, payload);
        bench.p.store().setText(keys::bcv, "36.5");
        bench.p.store().setText(keys::theme, "\"light\""); // kept: the new data is not the copy's
        bench.p.store().flush();
        if (fromPanel)
            bench.run([&] { bench.state->restaurarCopia(name); });
        else
            bench.run([&] { bench.state->importFrom(file); });
        QTRY_COMPARE(bench.restarts, 1);
        // waitWritten lets the copy taken at restart reach the folder before the names are read.
        bench.p.backups().waitWritten();
        QTRY_VERIFY(!bench.held);
        // The clock stands still: both copies have the same second.
        const QStringList copias = bench.copias();
        const QString now = backupName(QDateTime::fromMSecsSinceEpoch(Clock::nowMs()));
        // The sorted names are the restored copy, then the copy of the replaced data at the fixed
        // second, then the copy of the new data at that same second. The last one has "_02" before
        // ".json", since chopped(5) removes the extension. '.' sorts before '_', so the plain name
        // comes first.
        QCOMPARE(copias, (QStringList{name, now, now.chopped(5) + QStringLiteral("_02.json")}));
        auto bcvIn = [&](const QString& n) {
            const Json j = parseJson(BackupService(bench.folder).backup_read(n).value().toStdString());
            return j["data"].value("kelu_bcv", std::string());
        };
        QCOMPARE(bcvIn(copias.at(1)), std::string("36.5")); // the data replaced
        QCOMPARE(bcvIn(copias.at(2)), std::string("99"));   // the data now in the store
    }

    void restoreOfACopyLargerThanTheStoreIsRefusedUnread()
    {
        QTemporaryDir tmp;
        Bench bench(tmp.path(), 4096);
        fillBusiness(bench.p.store());
        const Texts before = bench.texts();
        const QString name = QStringLiteral("kelu-comida-20261201-120000.json");
        // 8000 bytes of profile make the copy larger than the 4096-byte store; it is refused
        // before being read and reported as unreadable.
        const QByteArray big = "{\"data\":{\"kelu_bcv\":\"40\",\"kelu_perfil\":\"" + QByteArray(8000, 'x') + "\"}}";
        QVERIFY(BackupService(bench.folder).backup_write_utf8(name, big).isOk());
        bench.run([&] { bench.state->restaurarCopia(name); });
        QCOMPARE(bench.state->status(), COPIA_ILEGIBLE);
        QCOMPARE(bench.texts(), before);
        QCOMPARE(bench.copias(), QStringList{name}); // nothing was about to be replaced
        QCOMPARE(bench.restarts, 0);
        QVERIFY(!bench.held);
    }

    void copiaFecha_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // yyyyMMdd-hhmmss is shown as dd/MM/yyyy HH:mm:ss, a "_02" suffix adds "(2)", and a name
        // without that stamp is shown unchanged.
        QTest::addRow("stamped") << "kelu-comida-20261215-093005.json"
                                 << "15/12/2026 09:30:05";
        QTest::addRow("midnight") << "kelu-comida-20270101-000000.json"
                                  << "01/01/2027 00:00:00";
        QTest::addRow("second copy of a second") << "kelu-comida-20261215-223512_02.json"
                                                 << "15/12/2026 22:35:12 (2)";
        QTest::addRow("no stamp") << "kelu-comida-old.json"
                                  << "kelu-comida-old.json";
    }
    void copiaFecha()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(kelu::copiaFecha(name), shown);
    }

    // Today's copies come first, newest first, then one row per earlier day with that day's last
    // copy: after a busy day, yesterday is still there to restore.
    void copiasPorDia_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("hoy");
        QTest::addColumn<QStringList>("dias");
        // Builds a stamped name for a day of the same month at the given hour and minute, with
        // zero seconds.
        auto copy = [](int day, int hour, int minute) {
            return QString::asprintf("kelu-comida-202612%02d-%02d%02d00.json", day, hour, minute);
        };
        {
            QStringList names, hoy, dias;
            // Twelve copies today, from 20:00 down to 09:00; hoy keeps the first COPIAS_SHOWN of
            // them.
            for (int i = 0; i < 12; ++i)
                names << copy(15, 20 - i, 0);
            hoy = names.mid(0, COPIAS_SHOWN);
            for (int d = 14; d >= 12; --d) {
                // Three earlier days with two copies each; each day's row is its later 23:10 copy.
                names << copy(d, 23, 10) << copy(d, 14, 0);
                dias << copy(d, 23, 10);
            }
            QTest::addRow("busy day") << names << hoy << dias;
        }
        {
            // More earlier days than pruning leaves (copies of the old rule): the latest fourteen.
            QStringList names, dias;
            for (int back = 1; back <= 20; ++back) {
                const QDate day = QDate(2026, 12, 15).addDays(-back);
                const QString stamp =
                    QStringLiteral("kelu-comida-") + day.toString(QStringLiteral("yyyyMMdd"));
                names << stamp + QStringLiteral("-220000.json") << stamp + QStringLiteral("-090000.json");
                // Only the latest BACKUP_DAYS earlier days get a row, each showing that day's
                // 22:00 copy.
                if (back <= BACKUP_DAYS) dias << stamp + QStringLiteral("-220000.json");
            }
            QTest::addRow("nothing today yet") << names << QStringList{} << dias;
        }
        {
            const QString old = QStringLiteral("kelu-comida-old.json");
            // A name without a date goes into today's list, in the order given.
            QTest::addRow("a name without a date shows with today's")
                << QStringList{old, copy(15, 9, 0), copy(13, 18, 0)} << QStringList{old, copy(15, 9, 0)}
                << QStringList{copy(13, 18, 0)};
        }
    }
    void copiasPorDia()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, hoy);
        QFETCH(QStringList, dias);
        const CopiasPorDia filas = kelu::copiasPorDia(names, QDate(2026, 12, 15));
        QCOMPARE(filas.hoy, hoy);
        QCOMPARE(filas.dias, dias);
    }

    void panelListsTodayThenEarlierDays()
    {
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        const BackupService s(bench.folder);
        QStringList names;
        for (int h = 8; h <= 17; ++h)
            names << QStringLiteral("kelu-comida-20261215-%1.json").arg(h * 10000, 6, 10, QLatin1Char('0'));
        for (int d = 10; d <= 14; ++d)
            names << QStringLiteral("kelu-comida-202612%1-090000.json").arg(d)
                  << QStringLiteral("kelu-comida-202612%1-213000.json").arg(d);
        // This name is outside the copy pattern, so copias() reports 20, not 21.
        names << QStringLiteral("otra-cosa.json");
        for (const auto& n : names)
            QVERIFY(s.backup_write(n, QStringLiteral("{}")).isOk());
        QSignalSpy changed(bench.state.get(), &RespaldoState::changed);
        bench.state->refreshCopias();
        QVERIFY(changed.wait());
        QCOMPARE(bench.state->copias().size(), 20);
        const QStringList shown = bench.state->copiasShown();
        // First today's newest COPIAS_SHOWN copies, then one row for each of the five earlier
        // days, latest day first, each showing its 21:30 copy.
        QCOMPARE(shown.size(), COPIAS_SHOWN + 5);
        QCOMPARE(shown.first(), QStringLiteral("kelu-comida-20261215-170000.json"));
        QCOMPARE(shown.at(COPIAS_SHOWN - 1), QStringLiteral("kelu-comida-20261215-100000.json"));
        QCOMPARE(shown.at(COPIAS_SHOWN), QStringLiteral("kelu-comida-20261214-213000.json"));
        QCOMPARE(shown.last(), QStringLiteral("kelu-comida-20261210-213000.json"));
    }

    void respaldarAhoraStatus()
    {
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        fillBusiness(bench.p.store());
        bench.state->respaldarAhora();
        // The status turns to GUARDANDO at once and changes when the copy finishes.
        QCOMPARE(bench.state->status(), COPIA_GUARDANDO);
        QTRY_COMPARE(bench.state->status(), COPIA_GUARDADA);
        QTRY_COMPARE(bench.state->copias().size(), 1);
        // Nothing changed since: no new copy, and the status says so.
        bench.state->respaldarAhora();
        QCOMPARE(bench.state->status(), COPIA_GUARDANDO);
        QTRY_COMPARE(bench.state->status(), COPIA_SIN_CAMBIOS);
        QCOMPARE(bench.copias().size(), 1);
    }

    // The list follows the copies written while it is shown, not only those of its opening.
    void copiasFollowEveryCopyWritten()
    {
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        QSignalSpy changed(bench.state.get(), &RespaldoState::changed);
        bench.state->refreshCopias();
        QVERIFY(changed.wait());
        QCOMPARE(bench.state->copias().size(), 0);
        for (int n = 1; n <= 3; ++n) {
            // Moving the clock a second each round gives each copy its own stamp, and the new bcv
            // gives it something to save.
            Clock::setFixed(Clock::nowMs() + 1000);
            bench.p.store().setText(keys::bcv, std::to_string(40 + n));
            bool ok = false;
            bench.p.backups().doBackup([&](bool r) { ok = r; });
            QTRY_VERIFY(ok);
            // The list grows without refreshCopias being called again.
            QTRY_COMPARE(bench.state->copias().size(), n);
        }
    }

    // A replacement the store refuses deletes no copy, not even the one being restored or
    // imported; the restore says the data could not be stored and that nothing changed.
    void refusedReplacementDeletesNoCopy_data()
    {
        QTest::addColumn<bool>("fromPanel");
        QTest::addRow("import of the oldest copy") << false;
        QTest::addRow("restore of the oldest copy") << true;
    }
    void refusedReplacementDeletesNoCopy()
    {
        QFETCH(bool, fromPanel);
        QTemporaryDir tmp;
        Bench bench(tmp.path(), 4096);
        fillBusiness(bench.p.store());
        const Texts before = bench.texts();
        const BackupService s(bench.folder);
        // The oldest fits the store, but not together with what stays in it.
        const QString oldest = QStringLiteral("kelu-comida-20261101-120000.json");
        // The oldest copy holds bcv and a 3800-byte profile, too much for the 4096-byte store
        // together with the business data.
        QVERIFY(s.backup_write_utf8(oldest, "{\"app\":\"comida\",\"ver\":1,\"ts\":1,\"data\":{\"kelu_bcv\":\"40\","
                                            "\"kelu_perfil\":\"" + QByteArray(3800, 'x') + "\"}}")
                    .isOk());
        // Days 02 up to BACKUP_KEEP fill the folder to BACKUP_KEEP copies.
        for (int d = 2; d <= BACKUP_KEEP; ++d)
            QVERIFY(s.backup_write(QStringLiteral("kelu-comida-202611%1-120000.json").arg(d, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("{\"data\":{}}"))
                        .isOk());
        const QStringList copias = bench.copias();
        if (fromPanel)
            bench.run([&] { bench.state->restaurarCopia(oldest); });
        else
            bench.run([&] { bench.state->importFrom(bench.folder + QLatin1Char('/') + oldest); });
        // The panel reports through status, the import through message.
        if (fromPanel)
            QCOMPARE(bench.state->status(), COPIA_NO_GUARDADA);
        else
            QCOMPARE(bench.state->message(), IMPORT_NO_GUARDADO);
        QCOMPARE(bench.texts(), before);
        bench.p.backups().waitWritten();
        // Queued callbacks run before the folder is listed, so any deletion would show up.
        QCoreApplication::processEvents();
        for (const auto& n : copias)
            QVERIFY2(bench.copias().contains(n), qPrintable(n));
        QCOMPARE(bench.copias().size(), BACKUP_KEEP + 1); // and the copy of the data kept
        QCOMPARE(bench.restarts, 0);
    }

    // A restore stores the copy's data: the copy stays, only one older copy goes for the copy of
    // the data replaced, and no second file repeats the restored one.
    void restoredCopyStaysAndOnlyOneGoes_data()
    {
        QTest::addColumn<bool>("fromPanel");
        QTest::addRow("import of the oldest copy") << false;
        QTest::addRow("restore of the oldest copy") << true;
    }
    void restoredCopyStaysAndOnlyOneGoes()
    {
        QFETCH(bool, fromPanel);
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        bench.p.store().setText(keys::bcv, "36.5");
        bench.p.store().flush();
        // The oldest copy as the program writes it, of other data.
        std::string content;
        {
            Store other(tmp.filePath(QStringLiteral("otra.db")));
            other.setText(keys::bcv, "99");
            // backupContent builds the file the way automatic copies are written, from a store
            // whose bcv is 99.
            other.withDb([&](StoreDb& db) { content = backupContent(1, db); });
        }
        const BackupService s(bench.folder);
        const QString oldest = QStringLiteral("kelu-comida-20261101-120000.json");
        // With the copies stamped 12:02 up to 12:BACKUP_KEEP below, the folder holds BACKUP_KEEP
        // copies in all.
        QVERIFY(s.backup_write_utf8(oldest, QByteArray::fromStdString(content)).isOk());
        // All of one day, so that only the newest fifteen count.
        for (int m = 2; m <= BACKUP_KEEP; ++m)
            QVERIFY(s.backup_write(QString::asprintf("kelu-comida-20261101-12%02d00.json", m),
                                   QStringLiteral("{\"data\":{}}"))
                        .isOk());
        if (fromPanel)
            bench.run([&] { bench.state->restaurarCopia(oldest); });
        else
            bench.run([&] { bench.state->importFrom(bench.folder + QLatin1Char('/') + oldest); });
        QTRY_COMPARE(bench.restarts, 1);
        QTRY_VERIFY(!bench.held);
        bench.p.backups().waitWritten();
        QCoreApplication::processEvents();
        QCOMPARE(bench.p.store().text(keys::bcv).value(), std::string("99"));
        const QStringList copias = bench.copias();
        // The safety copy of the replaced data adds one file, and one older copy goes: the
        // restored oldest stays, 12:02 is deleted and 12:03 survives.
        QCOMPARE(copias.size(), BACKUP_KEEP);
        QVERIFY(copias.contains(oldest));
        QVERIFY(!copias.contains(QStringLiteral("kelu-comida-20261101-120200.json")));
        QVERIFY(copias.contains(QStringLiteral("kelu-comida-20261101-120300.json")));
        // The safety copy has the fixed clock's later stamp, so it sorts last; it holds the
        // replaced 36.5.
        const Json replaced = parseJson(s.backup_read(copias.last()).value().toStdString());
        QCOMPARE(replaced["data"]["kelu_bcv"].get<std::string>(), std::string("36.5"));
    }

    // Without the copy of the data it replaces, an import asks; "No" changes nothing.
    void importWithoutASafetyCopyAsks_data()
    {
        QTest::addColumn<bool>("importar");
        QTest::addRow("no") << false;
        QTest::addRow("import anyway") << true;
    }
    void importWithoutASafetyCopyAsks()
    {
        QFETCH(bool, importar);
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        fillBusiness(bench.p.store());
        const Texts before = bench.texts();
        const QString file = tmp.filePath(QStringLiteral("f.json"));
        writeFile(file, "{\"data\":{\"kelu_bcv\":\"41\"}}");
        // The copies folder cannot be made: a file has its name.
        QVERIFY(QDir(bench.folder).removeRecursively());
        writeFile(bench.folder, "x");
        QSignalSpy asked(bench.state.get(), &RespaldoState::sinCopiaPregunta);
        bench.state->importFrom(file);
        // Without a safety copy, the import stops and asks through sinCopiaPregunta.
        QVERIFY(asked.wait(10000));
        QVERIFY(!bench.held); // the window answers
        // While the question waits, the state stays busy and the store is untouched.
        QVERIFY(bench.state->busy());
        QCOMPARE(bench.texts(), before);
        QSignalSpy finished(bench.state.get(), &RespaldoState::finished);
        // The answer resumes the import: false ends it with SIN_COPIA_PREVIA, and true imports
        // without the copy.
        bench.state->importarSinCopia(importar);
        QTRY_COMPARE(finished.count(), 1);
        if (!importar) {
            QCOMPARE(bench.state->message(), SIN_COPIA_PREVIA);
            QCOMPARE(bench.texts(), before);
            QTest::qWait(IMPORT_RESTART_MS + 100);
            QCOMPARE(bench.restarts, 0);
        } else {
            QCOMPARE(bench.state->message(), IMPORT_OK);
            QCOMPARE(bench.p.store().text(keys::bcv).value(), std::string("41"));
            QTRY_COMPARE(bench.restarts, 1);
        }
        QTRY_VERIFY(!bench.state->busy());
        QVERIFY(!bench.held);
        QFile::remove(bench.folder);
    }

    // A file refused, or one with nothing to import, leaves the backup of the last changes to come.
    void refusedImportKeepsThePendingBackup_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("not a backup") << QByteArray("[1,2,3]");
        QTest::addRow("nothing of KELU") << QByteArray("{\"data\":{}}");
    }
    void refusedImportKeepsThePendingBackup()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        fillBusiness(bench.p.store());
        // fillBusiness leaves changes waiting for an automatic backup.
        QTRY_VERIFY(bench.p.backups().pending());
        const QString file = tmp.filePath(QStringLiteral("in.json"));
        writeFile(file, content);
        bench.run([&] { bench.state->importFrom(file); });
        bench.p.backups().waitWritten();
        // After the refused import, that backup is still pending and no copy has been written: the
        // import neither took it nor cancelled it.
        QTRY_VERIFY(bench.p.backups().pending());
        QVERIFY(bench.copias().isEmpty());
    }

    void restoreOfUnreadableCopyChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("not JSON") << "kelu-comida-20261201-120000.json"
                                  << QByteArray("{\"data\":{\"kelu_bcv\":\"4");
        QTest::addRow("missing") << "kelu-comida-20261202-120000.json" << QByteArray();
    }
    void restoreOfUnreadableCopyChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir tmp;
        Bench bench(tmp.path());
        fillBusiness(bench.p.store());
        // The missing row writes nothing, so the named copy does not exist.
        if (!content.isEmpty()) QVERIFY(BackupService(bench.folder).backup_write_utf8(name, content).isOk());
        const Texts before = bench.texts();
        bench.run([&] { bench.state->restaurarCopia(name); });
        // Both cases report COPIA_ILEGIBLE and leave the store and the restart count as they were.
        QCOMPARE(bench.state->status(), COPIA_ILEGIBLE);
        QCOMPARE(bench.texts(), before);
        QCOMPARE(bench.restarts, 0);
    }
};

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(TstRespaldo)
#include "tst_respaldo.moc"
