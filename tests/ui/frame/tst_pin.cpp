/*
 * Tests the PIN rules and the cards built on them: the salted hash form, checking typed PINs
 * against every stored form, rules for new PINs, per-mode field filtering, the entry, creation and
 * change forms, and reading the default PIN from kelu.ini. Most tests build a Stored, whose
 * OwnerLock reads and writes a string the test can inspect, then drive PinCardState,
 * CambiarPinState or the lock and look at what reached the store. initTestCase pins the default to
 * 0735 so every expectation can name it, and the one test that clears the default restores it on
 * exit.
 */
#include "ui/frame/owner_lock.h"
#include "ui/frame/pin.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

// A lock over a stored text the test can see; writes can be made to fail like a full store.
struct Stored
{
    // What the lock reads back. It starts empty, which the "absent" rows of storedForms show
    // leaves the default PIN in force.
    QString text;
    bool refuse = false;
    QString persisted; // what the store really holds
    // Both lambdas capture this, so the lock only ever reads and writes the fields of the Stored
    // it was built in.
    OwnerLock lock{[this] { return text; },
                   [this](const QString& t) {
                       // text is set before refuse is looked at, so a later tryUnlock still sees a
                       // PIN the store refused to keep. refusedWriteKeepsNewPinForTheRun relies on
                       // this.
                       text = t; // in force for the run even when the store refuses it
                       if (!refuse)
                           persisted = t;
                   }};
};

class TstPin : public QObject
{
    Q_OBJECT
private slots:
    // Every pin:: call below passes 0735 as the default, and the lock and cards read this same
    // value, so the two agree.
    void initTestCase() { setDefaultPinForTests(QStringLiteral("0735")); }

    // Length 97 is 32 hex salt characters, the ':' at index 32, then 64 hex characters of a
    // SHA-256 digest.
    void hashedForm()
    {
        const QString h = pin::hashed(QStringLiteral("2580"));
        QCOMPARE(h.size(), 97);
        QVERIFY(pin::isHashed(h));
        QCOMPARE(h.at(32), QLatin1Char(':'));
        QVERIFY(pin::check(h, QStringLiteral("2580"), QStringLiteral("0735")));
        QVERIFY(!pin::check(h, QStringLiteral("2581"), QStringLiteral("0735")));
        // Because each hash has a fresh salt, later tests compare stored forms through pin::check,
        // never by text.
        QVERIFY(h != pin::hashed(QStringLiteral("2580"))); // a new salt every time
        // The digest is SHA-256 of the salt's hex text followed by the PIN.
        QCOMPARE(pin::hashedWithSalt(QStringLiteral("1234"), QStringLiteral("00112233445566778899aabbccddeeff")),
                 QStringLiteral("00112233445566778899aabbccddeeff:") +
                     QString::fromLatin1(QCryptographicHash::hash("00112233445566778899aabbccddeeff1234",
                                                                  QCryptographicHash::Sha256)
                                             .toHex()));
    }

    void storedForms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("defaultInForce");
        // Columns: the stored text, what is typed, whether it opens, and whether the default PIN
        // counts as the one in force.
        QTest::addRow("absent, default") << "" << "0735" << true << true;
        QTest::addRow("absent, other") << "" << "1111" << false << true;
        QTest::addRow("clear") << "4826" << "4826" << true << false;
        QTest::addRow("clear, wrong") << "4826" << "0735" << false << false;
        // A clear PIN equal to the default still counts as the default being in force.
        QTest::addRow("clear holding the default") << "0735" << "0735" << true << true;
        // Seven characters cannot be typed into a six-character field, so the store is treated as
        // absent and the default opens.
        QTest::addRow("too long to type: default") << "1234567" << "0735" << true << true;
        // Right length for a hash but not a valid one, so this also falls back to the default.
        QTest::addRow("broken hash: default") << QString(97, u'x') << "0735" << true << true;
    }
    void storedForms()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        QFETCH(bool, defaultInForce);
        QCOMPARE(pin::check(stored, typed, QStringLiteral("0735")), opens);
        QCOMPARE(pin::defaultInForce(stored, QStringLiteral("0735")), defaultInForce);
    }

    void newPinRules_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<int>("error");
        // Length covers both a wrong count and any non-digit ("letters"). Obvious covers repeated
        // digits, the default, and the runs 12345, 123456 and 4321, while 1234 is let through.
        QTest::addRow("ok 4") << "2580" << int(pin::NewPinError::None);
        QTest::addRow("ok 6") << "258013" << int(pin::NewPinError::None);
        QTest::addRow("short") << "258" << int(pin::NewPinError::Length);
        QTest::addRow("long") << "2580134" << int(pin::NewPinError::Length);
        QTest::addRow("letters") << "25a0" << int(pin::NewPinError::Length);
        QTest::addRow("repeated") << "7777" << int(pin::NewPinError::Obvious);
        QTest::addRow("default") << "0735" << int(pin::NewPinError::Obvious);
        QTest::addRow("12345") << "12345" << int(pin::NewPinError::Obvious);
        QTest::addRow("123456") << "123456" << int(pin::NewPinError::Obvious);
        QTest::addRow("4321") << "4321" << int(pin::NewPinError::Obvious);
        QTest::addRow("0000") << "0000" << int(pin::NewPinError::Obvious);
        QTest::addRow("1234 is allowed") << "1234" << int(pin::NewPinError::None);
    }
    void newPinRules()
    {
        QFETCH(QString, pin);
        QFETCH(int, error);
        QCOMPARE(int(pin::validateNew(pin, QStringLiteral("0735"))), error);
    }

    void fieldsKeepSixDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addRow("letters") << "12ab34" << "1234";
        QTest::addRow("spaces pasted") << " 1 2 3 4 " << "1234";
        // Digits are kept in order and cut at six: "1234567" keeps "123456".
        QTest::addRow("seventh digit") << "1234567" << "123456";
        // Only ASCII 0 to 9 survive, so these digits are all dropped and nothing is kept.
        QTest::addRow("arabic-indic digits") << QString::fromUtf8("١٢٣٤") << "";
    }
    void fieldsKeepSixDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(pin::digitsOnly(typed), kept);
    }

    // The entry field takes what a stored clear PIN may hold: any text of up to 6 characters.
    // Creation and change keep digits only.
    void fieldsKeepPerMode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("created");
        QTest::addRow("letters") << "ab12" << "ab12" << "12";
        QTest::addRow("inner space") << "12 34" << "12 34" << "1234";
        QTest::addRow("mixed, cut at six") << "1a2 b3-4567" << "1a2 b3" << "123456";
        QTest::addRow("seven digits") << "1234567" << "123456" << "123456";
        QTest::addRow("accented") << QString::fromUtf8("ñandú1") << QString::fromUtf8("ñandú1") << "1";
    }
    void fieldsKeepPerMode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QFETCH(QString, created);
        Stored s;
        // The entry card keeps the first six characters of any kind: "1a2 b3-4567" keeps "1a2 b3".
        // Creation takes the digits "1234567" and cuts them to "123456".
        PinCardState entryCard(PinCardState::Mode::Entry, s.lock);
        entryCard.typePin(typed);
        QCOMPARE(entryCard.pin(), entry);
        PinCardState createCard(PinCardState::Mode::Create, s.lock);
        createCard.typePin(typed);
        createCard.typeRepeat(typed);
        QCOMPARE(createCard.pin(), created);
        QCOMPARE(createCard.repeat(), created);
        // The change form's two fields filter like the creation card.
        CambiarPinState form(s.lock);
        form.typeNueva(typed);
        form.typeRepetir(typed);
        QCOMPARE(form.nueva(), created);
        QCOMPARE(form.repetir(), created);
    }

    // A clear PIN from an earlier version holding letters or spaces can be typed, and is then hashed.
    void ownerLockedOutByClearPin_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("other"); // must not open the hashed form
        QTest::addRow("letters") << "ab12" << "ab13";
        QTest::addRow("inner space") << "12 34" << "1234";
        QTest::addRow("six characters") << "x-9 y!" << "x-9 y?";
        QTest::addRow("accented") << QString::fromUtf8("ñandú") << "nandu";
        QTest::addRow("beyond latin-1") << QString::fromUtf8("🔑12") << QString::fromUtf8("😀12");
    }
    // A stored clear PIN with non-digits must still open through the entry card. The lock then
    // persists a hashed form that the same text opens and a near miss does not.
    void ownerLockedOutByClearPin()
    {
        QFETCH(QString, stored);
        QFETCH(QString, other);
        Stored s;
        s.text = stored;
        // Precondition: every row must be a clear form, not something pin::isHashed would take.
        QVERIFY(pin::isClear(stored));
        PinCardState card(PinCardState::Mode::Entry, s.lock);
        card.typePin(stored);
        QVERIFY(card.submit());
        QVERIFY(s.lock.unlocked());
        QVERIFY(pin::isHashed(s.persisted));
        QVERIFY(pin::check(s.persisted, stored, QStringLiteral("0735")));
        QVERIFY(!pin::check(s.persisted, other, QStringLiteral("0735")));
    }

    // A wrong PIN leaves the lock shut, sets the message and empties the field. The next keystroke
    // clears the message.
    void entryCard()
    {
        Stored s;
        s.text = pin::hashed(QStringLiteral("2580"));
        PinCardState card(PinCardState::Mode::Entry, s.lock);
        card.typePin(QStringLiteral("1111"));
        QVERIFY(!card.submit());
        QCOMPARE(card.message(), QStringLiteral("PIN incorrecto"));
        QCOMPARE(card.pin(), QString());
        QVERIFY(!s.lock.unlocked());
        card.typePin(QStringLiteral("2"));
        QCOMPARE(card.message(), QString()); // typing clears the error
        card.typePin(QStringLiteral("2580"));
        QVERIFY(card.submit());
        QVERIFY(s.lock.unlocked());
    }

    // Opening with a clear stored PIN rewrites the store as a hash of the same PIN.
    void clearFormIsUpgradedOnUnlock()
    {
        Stored s;
        s.text = QStringLiteral("4826");
        PinCardState card(PinCardState::Mode::Entry, s.lock);
        card.typePin(QStringLiteral("4826"));
        QVERIFY(card.submit());
        QVERIFY(pin::isHashed(s.persisted));
        QVERIFY(pin::check(s.persisted, QStringLiteral("4826"), QStringLiteral("0735")));
    }

    // Checks run in order: length, then obviousness, then whether the two fields match. So "4321"
    // against "9999" reports obviousness, not the mismatch.
    void creationCardMessages_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::addRow("short") << "12" << "12" << "La clave debe tener de 4 a 6 números.";
        QTest::addRow("repeated") << "5555" << "5555"
                                  << "Elige una clave menos obvia (no 0735, 0000 ni números repetidos).";
        QTest::addRow("default") << "0735" << "0735"
                                 << "Elige una clave menos obvia (no 0735, 0000 ni números repetidos).";
        QTest::addRow("obvious before mismatch") << "4321" << "9999"
                                                 << "Elige una clave menos obvia (no 0735, 0000 ni números repetidos).";
        QTest::addRow("mismatch") << "2580" << "2581" << "Las dos claves no coinciden.";
    }
    void creationCardMessages()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        Stored s;
        PinCardState card(PinCardState::Mode::Create, s.lock);
        card.typePin(first);
        card.typeRepeat(second);
        QVERIFY(!card.submit());
        QCOMPARE(card.message(), message);
        QVERIFY(!s.lock.unlocked());
        // A refused creation neither opens the lock nor writes anything to the store.
        QVERIFY(s.persisted.isEmpty());
    }

    // An empty store starts with the default in force. A successful creation stores a 97-character
    // hash and the default stops being in force.
    void creationCardOpensAndStoresHash()
    {
        Stored s;
        QVERIFY(s.lock.defaultInForce());
        PinCardState card(PinCardState::Mode::Create, s.lock);
        card.typePin(QStringLiteral("2580"));
        card.typeRepeat(QStringLiteral("2580"));
        QVERIFY(card.submit());
        QVERIFY(s.lock.unlocked());
        QCOMPARE(s.persisted.size(), 97);
        QVERIFY(!s.lock.defaultInForce());
        QVERIFY(creationIntro().endsWith(QStringLiteral("No uses 0735.")));
    }

    // The change form warns while the default is in force. Its error for an obvious PIN is worded
    // differently from the creation card's.
    void cambiarPinForm()
    {
        Stored s;
        CambiarPinState form(s.lock);
        QVERIFY(form.showDefaultWarning());
        QCOMPARE(form.defaultWarning(),
                 QStringLiteral("⚠️ Estás usando la clave por defecto (0735). Cámbiala ahora para proteger tus datos."));
        form.typeNueva(QStringLiteral("1111"));
        form.typeRepetir(QStringLiteral("1111"));
        QVERIFY(!form.guardar());
        QCOMPARE(form.message(), QStringLiteral("Esa clave es muy fácil de adivinar. Evita 0735, 0000 o números repetidos."));
        QVERIFY(!form.messageIsSuccess());
        form.typeNueva(QStringLiteral("2580"));
        // Typing into either field clears the previous error.
        QVERIFY(form.message().isEmpty());
        form.typeRepetir(QStringLiteral("2580"));
        // Success empties both fields, marks the message as a success and hides the default
        // warning.
        QVERIFY(form.guardar());
        QCOMPARE(form.message(), QStringLiteral("✓ Clave actualizada. Úsala la próxima vez que desbloquees."));
        QVERIFY(form.messageIsSuccess());
        QCOMPARE(form.nueva(), QString());
        QCOMPARE(form.repetir(), QString());
        QVERIFY(!form.showDefaultWarning());
        const QString first = s.persisted;
        // The same PIN again gives another stored text, and both open the lock in their time.
        form.typeNueva(QStringLiteral("2580"));
        form.typeRepetir(QStringLiteral("2580"));
        QVERIFY(form.guardar());
        QVERIFY(first != s.persisted);
        QVERIFY(pin::check(first, QStringLiteral("2580"), QStringLiteral("0735")));
        QVERIFY(pin::check(s.persisted, QStringLiteral("2580"), QStringLiteral("0735")));
    }

    // With writes refused, nothing is persisted, yet the new PIN opens the lock for the rest of
    // the run.
    void refusedWriteKeepsNewPinForTheRun()
    {
        Stored s;
        s.refuse = true;
        s.lock.cambiarPin(QStringLiteral("2580"));
        QVERIFY(s.persisted.isEmpty());
        QVERIFY(s.lock.tryUnlock(QStringLiteral("2580")));
    }

    // kelu.ini beside the program with a value that is not 4 to 6 digits: the build's default holds
    // and the problem is told once on standard error, instead of a silently altered PIN.
    void defaultPinSilentlyAltered()
    {
        const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/kelu.ini");
        QVERIFY(!QFile::exists(ini));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[seguridad]\npin_por_defecto=4826x\n");
        f.close();
        // The guard removes the file and puts the default back to 0735 even when a check below
        // returns early.
        const auto restore = qScopeGuard([&] {
            QFile::remove(ini);
            setDefaultPinForTests(QStringLiteral("0735"));
        });
        setDefaultPinForTests(QString()); // the installation's setting, read as at start
        // Exactly one warning naming the file and the bad value is expected. failOnWarning fails
        // the test on any further warning with that value, which is what proves the second read
        // stays silent.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kelu\\.ini.*4826x")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("4826x")));
        QCOMPARE(defaultPin(), QStringLiteral("0735"));
        QCOMPARE(defaultPin(), QStringLiteral("0735")); // told once, not at every read
        // The notice quotes the rejected value in «» and ends by naming the PIN that holds.
        QVERIFY(defaultPinNotice().contains(QStringLiteral("«4826x»")));
        QVERIFY(defaultPinNotice().endsWith(QStringLiteral("Rige 0735.")));
    }

    // readDefaultPin trims spaces around the key and the value ("six digits, spaced"). Only 4 to 6
    // ASCII digits are accepted, so commas and full-width digits fall back to 0735. The notice
    // quotes the raw value, and an empty value is quoted as «».
    void defaultPinFromIni_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no file
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("told");
        QTest::addColumn<QString>("quoted"); // the value as the notice shows it
        const QByteArray head("[seguridad]\npin_por_defecto=");
        QTest::addRow("no file") << QByteArray() << "0735" << false << "";
        QTest::addRow("no key") << QByteArray("[seguridad]\notro=1\n") << "0735" << false << "";
        QTest::addRow("four digits") << head + "4826\n" << "4826" << false << "";
        QTest::addRow("six digits, spaced") << QByteArray("[seguridad]\npin_por_defecto = 482613 \n") << "482613"
                                            << false << "";
        QTest::addRow("three digits") << head + "482\n" << "0735" << true << "482";
        QTest::addRow("seven digits") << head + "4826135\n" << "0735" << true << "4826135";
        QTest::addRow("letters") << head + "48a6\n" << "0735" << true << "48a6";
        QTest::addRow("empty") << head + "\n" << "0735" << true << "";
        QTest::addRow("comma") << head + "48,26\n" << "0735" << true << "48,26";
        QTest::addRow("full-width digits") << head + "４８２６\n" << "0735" << true << "４８２６";
    }
    void defaultPinFromIni()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, pin);
        QFETCH(bool, told);
        QFETCH(QString, quoted);
        // The temporary directory removes the file afterwards. An empty ini column writes no file
        // at all, giving the "no file" row.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kelu.ini"));
        if (!ini.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        const auto s = pin::readDefaultPin(path);
        QCOMPARE(s.pin, pin);
        QCOMPARE(s.notice, told ? QStringLiteral("El PIN por defecto de kelu.ini («") + quoted +
                                      QStringLiteral("») no sirve: debe tener de 4 a 6 números. Rige 0735.")
                                : QString());
    }

    // On an empty store the default opens the lock, and bloquear shuts it again.
    void lockSignalsAndBloquear()
    {
        Stored s;
        QVERIFY(!s.lock.unlocked());
        QVERIFY(s.lock.tryUnlock(QStringLiteral("0735")));
        QVERIFY(s.lock.unlocked());
        s.lock.bloquear();
        QVERIFY(!s.lock.unlocked());
    }
};

// Runs without a GUI application, since only card states and the lock are tested here.
QTEST_GUILESS_MAIN(TstPin)
#include "tst_pin.moc"
