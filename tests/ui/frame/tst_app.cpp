/*
 * Runs the whole program through its widgets. AppFixture's start and stop run around each test and
 * each data row, so every one gets a new App on its own store file, with no owner PIN stored and
 * 0735 as the default PIN. Tests find children by object name, click or type into them, and
 * compare texts, the current screen, the lock state and grabbed images. The checks cover the
 * layout switch at width 860, the owner's PIN card in creation and entry mode, the PIN dialog,
 * home cards that depend on the lock, the stored theme and rate, the keyboard focus ring and the
 * icon set.
 */
#include "store/key_catalog.h"
#include "ui/app_fixture.h"
#include "ui/frame/icons.h"
#include "ui/frame/nav_list.h"
#include "ui/frame/widgets.h"
#include "ui/frame/pin.h"
#include "ui/frame/pin_card.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>

using namespace kelu;

namespace {
// The stock equals the index, and the id and name carry it, so i = 1 gives id "i1", name
// "Ingrediente 1" and stock 1. Six of them give stocks 1 through 6.
Ptr<Ingrediente> lowIng(int i)
{
    Ingrediente g;
    g.id = QStringLiteral("i%1").arg(i);
    g.name = QStringLiteral("Ingrediente %1").arg(i);
    g.emoji = QStringLiteral("🧀");
    g.unit = QStringLiteral("g");
    g.stock = i;
    return share(g);
}
} // namespace

// QObject supplies the private slots that QtTest runs. AppFixture supplies the started program and
// its finders.
class TstApp : public QObject, public AppFixture
{
    Q_OBJECT

    void click(const QString& name)
    {
        // This click hides the fixture's click(name, prop, value). It takes the first child of
        // that name, shown or not, and fails at once instead of retrying. The failure message
        // names the missing widget.
        auto* w = find<QAbstractButton>(name);
        QVERIFY2(w, qPrintable(name));
        QTest::mouseClick(w, Qt::LeftButton);
    }
    QString pinTitle()
    {
        // With no card on screen this returns an empty string, so a QCOMPARE against a title fails
        // with a readable value instead of dereferencing null.
        auto* l = find<QLabel>(QStringLiteral("pinTitleLabel"));
        return l ? l->text() : QString();
    }

private slots:
    // QtTest calls init and cleanup around every test and every data row, so no PIN, theme or lock
    // state carries over from one to the next.
    void init() { start(); }
    void cleanup() { stop(); }

    void layoutSwitchesAt860()
    {
        QVERIFY(find(QStringLiteral("sidebar")));
        app().go(QStringLiteral("menu"));
        // The QPointer becomes null once the screen widget is destroyed. Together with the
        // unchanged screen name, this shows the same screen was rebuilt for the new layout.
        QPointer<QWidget> before = app().screenWidget();
        app().resize(859, 700);
        QTRY_VERIFY(find(QStringLiteral("topbar")));
        QVERIFY(!find(QStringLiteral("sidebar")));
        QTRY_VERIFY(!before); // the same screen, built afresh
        QCOMPARE(app().frame().screen(), QStringLiteral("menu"));
        auto* menu = find<QPushButton>(QStringLiteral("menuButton"));
        // The menu button reads ☰ while the drawer is closed and ✕ while it is open. Choosing any
        // nav entry closes the drawer again.
        QCOMPARE(menu->text(), QStringLiteral("☰"));
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(find(QStringLiteral("drawer")));
        QCOMPARE(find<QPushButton>(QStringLiteral("menuButton"))->text(), QStringLiteral("✕"));
        click(QStringLiteral("homeNavButton"));
        QVERIFY(!find(QStringLiteral("drawer")));
        app().resize(860, 700);
        QTRY_VERIFY(find(QStringLiteral("sidebar")));
        QVERIFY(!find(QStringLiteral("topbar")));
    }

    void firstStartCreatesPinAtLockedEntry()
    {
        click(QStringLiteral("inventarioNavButton"));
        QCOMPARE(pinTitle(), QStringLiteral("Crea tu clave de dueño"));
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("pinEdit")), QStringLiteral("1111"));
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("repeatEdit")), QStringLiteral("1111"));
        click(QStringLiteral("pinButton"));
        QCOMPARE(find<QLabel>(QStringLiteral("pinMessageLabel"))->text(),
                 QStringLiteral("Elige una clave menos obvia (no 0735, 0000 ni números repetidos)."));
        find<QLineEdit>(QStringLiteral("pinEdit"))->clear();
        find<QLineEdit>(QStringLiteral("repeatEdit"))->clear();
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("pinEdit")), QStringLiteral("2580"));
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("repeatEdit")), QStringLiteral("2580"));
        click(QStringLiteral("pinButton"));
        QVERIFY(app().lock().unlocked());
        QTRY_VERIFY(find(QStringLiteral("inventarioScreen")));
        // flush makes the store's thread finish its queued writes before the text is read back.
        // The stored PIN must be the 97-character hashed form, never the typed digits.
        m_p->store().flush();
        const QString stored = QString::fromStdString(m_p->store().text(keys::pin).value_or(""));
        QCOMPARE(stored.size(), 97);
        QVERIFY(pin::isHashed(stored));
        // The navigation no longer shows locks.
        QVERIFY(!find<NavButton>(QStringLiteral("adminNavButton"))->showsLock());
    }

    void lockedEntryTitlesTheCard_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addRow("compras") << "compras" << "Compras";
        QTest::addRow("precios") << "precios" << "Calcular precio";
        QTest::addRow("balance") << "balance" << "Balance";
        QTest::addRow("reportes") << "reportes" << "Reportes";
        QTest::addRow("admin") << "admin" << "Administrador";
    }
    void lockedEntryTitlesTheCard()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        // A stored hashed PIN puts the card in entry mode. Each row checks that the locked entry
        // shows a lock on its nav button and that its card is titled with that entry's own name.
        app().data().setPinText(pin::hashed(QStringLiteral("2580")));
        QVERIFY(find<NavButton>(entry + QStringLiteral("NavButton"))->showsLock());
        click(entry + QStringLiteral("NavButton"));
        QCOMPARE(pinTitle(), title);
        QVERIFY(find(QStringLiteral("gate")));
        // Unlocked entries never show the card.
        click(QStringLiteral("menuNavButton"));
        QVERIFY(!find(QStringLiteral("gate")));
    }

    void wrongPinThenRight()
    {
        app().data().setPinText(pin::hashed(QStringLiteral("2580")));
        app().go(QStringLiteral("admin"));
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("pinEdit")), QStringLiteral("9999"));
        QTest::keyClick(find<QLineEdit>(QStringLiteral("pinEdit")), Qt::Key_Return);
        QCOMPARE(find<QLabel>(QStringLiteral("pinMessageLabel"))->text(), QStringLiteral("PIN incorrecto"));
        QCOMPARE(find<QLineEdit>(QStringLiteral("pinEdit"))->text(), QString());
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("pinEdit")), QStringLiteral("2580"));
        QTest::keyClick(find<QLineEdit>(QStringLiteral("pinEdit")), Qt::Key_Return);
        QTRY_VERIFY(find(QStringLiteral("adminScreen")));
    }

    // The entry field takes any text of up to 6 characters (a stored clear PIN may hold letters);
    // the creation fields keep digits only.
    void pinFieldsKeepSixCharacters()
    {
        app().data().setPinText(pin::hashed(QStringLiteral("2580")));
        app().go(QStringLiteral("admin"));
        auto* field = find<QLineEdit>(QStringLiteral("pinEdit"));
        // The entry field cuts at six characters and keeps letters and spaces: "1a2 b3-4567" keeps
        // "1a2 b3". The textEdited emit stands in for a paste, and "98 76 54" keeps its first six
        // characters, "98 76 ".
        QTest::keyClicks(field, QStringLiteral("1a2 b3-4567"));
        QCOMPARE(field->text(), QStringLiteral("1a2 b3"));
        field->clear();
        field->setFocus();
        field->insert(QStringLiteral("98 76 54"));
        emit field->textEdited(field->text()); // a paste
        QCOMPARE(field->text(), QStringLiteral("98 76 "));

        // An empty PIN text puts the card back in creation mode. Going home and then back to admin
        // brings up a new card that reads it.
        app().data().setPinText(QString());
        app().go(QStringLiteral("home"));
        app().go(QStringLiteral("admin"));
        QCOMPARE(pinTitle(), QStringLiteral("Crea tu clave de dueño"));
        for (const char* name : {"pinEdit", "repeatEdit"}) {
            auto* f = find<QLineEdit>(QString::fromLatin1(name));
            QTest::keyClicks(f, QStringLiteral("1a2 b3-4567"));
            // The creation fields drop every non-digit and stop at six, so the same keystrokes
            // leave "123456".
            QCOMPARE(f->text(), QStringLiteral("123456"));
        }
    }

    // An unusable default PIN in kelu.ini is told on the owner's PIN card while the default is in force.
    void defaultPinNoticeOnTheCard()
    {
        const QString notice = QStringLiteral("El PIN por defecto de kelu.ini («48a6») no sirve: debe tener de "
                                              "4 a 6 números. Rige 0735.");
        // The second argument is the notice the card shows. The scope guard restores the plain
        // default even when a failing QCOMPARE returns early, so later tests never see the notice.
        setDefaultPinForTests(QStringLiteral("0735"), notice);
        const auto restore = qScopeGuard([] { setDefaultPinForTests(QStringLiteral("0735")); });
        app().go(QStringLiteral("admin"));
        QCOMPARE(pinTitle(), QStringLiteral("Crea tu clave de dueño"));
        auto* shown = find<QLabel>(QStringLiteral("pinNoticeLabel"));
        QVERIFY(shown);
        QCOMPARE(shown->text(), notice);
        QVERIFY(shown->isVisible());
        // The notice appears both on the screen's card and in the dialog. The test expects the
        // dialog to be deleted after close, which is what the QPointer waits for.
        auto* modal = new PinModal(app().lock(), m_app.get());
        QPointer<PinModal> guard(modal);
        QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("pinNoticeLabel"))->text(), notice);
        modal->close();
        QTRY_VERIFY(!guard);
        // With the owner's own PIN the default does not matter.
        app().data().setPinText(pin::hashed(QStringLiteral("2580")));
        // Once the owner has a hashed PIN, the card is in entry mode, titled for the entry, and no
        // notice label exists.
        app().go(QStringLiteral("home"));
        app().go(QStringLiteral("admin"));
        QCOMPARE(pinTitle(), QStringLiteral("Administrador"));
        QVERIFY(!find(QStringLiteral("pinNoticeLabel")));
    }

    void clearPinFromBackupOpensAndIsHashed_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addRow("digits") << "4826";
        QTest::addRow("ownerLockedOut, letters") << "ab12";
        QTest::addRow("ownerLockedOut, space") << "12 34";
    }
    void clearPinFromBackupOpensAndIsHashed()
    {
        QFETCH(QString, stored);
        app().data().setPinText(stored);
        app().go(QStringLiteral("balance"));
        QCOMPARE(pinTitle(), QStringLiteral("Balance")); // entry mode, not creation
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("pinEdit")), stored);
        click(QStringLiteral("pinButton"));
        QVERIFY(app().lock().unlocked());
        QVERIFY(pin::isHashed(app().data().pinText()));
    }

    void homeFiguresFollowTheLock()
    {
        QVERIFY(find(QStringLiteral("ventasCard")));
        QVERIFY(!find(QStringLiteral("gananciaCard")));
        QVERIFY(find(QStringLiteral("platosCard")));
        QCOMPARE(find(QStringLiteral("mesasCard"))->findChild<QLabel*>(QStringLiteral("valueLabel"))->text(),
                 QStringLiteral("0/0"));
        app().lock().open();
        QTRY_VERIFY(find(QStringLiteral("gananciaCard")));
        app().go(QStringLiteral("admin"));
        app().bloquear();
        QCOMPARE(app().frame().screen(), QStringLiteral("home"));
        QVERIFY(find(QStringLiteral("home")));
        QVERIFY(!find(QStringLiteral("gananciaCard")));
    }

    void pinDialogWithDefaultOpensEverything()
    {
        // Typing the default PIN in the dialog opens the lock and closes the dialog. A locked
        // entry such as reportes then opens without the gate.
        auto* modal = new PinModal(app().lock(), m_app.get());
        QPointer<PinModal> guard(modal);
        QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("pinEdit")), QStringLiteral("0735"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("pinButton")), Qt::LeftButton);
        QVERIFY(app().lock().unlocked());
        QTRY_VERIFY(!guard);
        click(QStringLiteral("reportesNavButton"));
        QVERIFY(!find(QStringLiteral("gate")));
    }

    // The dialog's field has focus at once, and a centred QLineEdit hides its placeholder then.
    void pinDialogPlaceholderMissing()
    {
        // The dialog can only take focus once the program's window is active. Only a focused field
        // shows the placeholder problem named above.
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        auto* hints = QGuiApplication::styleHints();
        const int flash = hints->cursorFlashTime();
        // With flashing on, the cursor could be drawn in one grab and not in the other, so the two
        // images would differ even without a placeholder.
        hints->setCursorFlashTime(0); // a steady cursor, so two pictures of the field compare
        const auto restore = qScopeGuard([hints, flash] { hints->setCursorFlashTime(flash); });
        auto* modal = new PinModal(app().lock(), m_app.get());
        QPointer<PinModal> guard(modal);
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("pinEdit"));
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->placeholderText(), QStringLiteral("••••"));
        const QImage shown = field->grab().toImage();
        field->setPlaceholderText(QString());
        const QImage bare = field->grab().toImage();
        // The only change between the two grabs is the placeholder text. Differing images
        // therefore prove it is drawn while the field has focus.
        QVERIFY2(shown != bare, "the placeholder is not drawn");
        modal->close();
        QTRY_VERIFY(!guard);
    }

    void pinDialogCancels()
    {
        auto* modal = new PinModal(app().lock(), m_app.get());
        QPointer<PinModal> guard(modal);
        // Cancel closes the dialog and leaves the lock shut.
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!guard);
        QVERIFY(!app().lock().unlocked());
    }

    void lowIngredientsCard()
    {
        Lista<Ingrediente> ings;
        for (int i = 1; i <= 6; ++i)
            ings.push_back(lowIng(i));
        // Going to another screen and back rebuilds home so it reads the new list. Home shows only
        // four of the six low ingredients, the lowest first, and marks the card with the "alert"
        // property.
        app().data().ings.set(ings);
        app().go(QStringLiteral("menu"));
        app().go(QStringLiteral("home"));
        const auto rows = m_app->findChildren<QLabel*>(QStringLiteral("bajoLabel"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.first()->text(), QStringLiteral("🧀  Ingrediente 1"));
        QVERIFY(find<Card>(QStringLiteral("bajosCard"))->property("alert").toBool());
        // The inventory is locked, so the link lands on the inventario screen behind the gate.
        click(QStringLiteral("verInventarioButton"));
        QCOMPARE(app().frame().screen(), QStringLiteral("inventario"));
        QVERIFY(find(QStringLiteral("gate")));
    }

    void allInOrderWithoutLowIngredients()
    {
        // A fresh store has no ingredients, so home shows the all-in-order label instead of the
        // low-ingredients rows.
        QCOMPARE(find<QLabel>(QStringLiteral("todoEnOrdenLabel"))->text(), QStringLiteral("Todo en orden ✓ Ninguno está bajo."));
        click(QStringLiteral("nuevaComandaButton"));
        QCOMPARE(app().frame().screen(), QStringLiteral("comanda"));
    }

    void themeSurvivesRestart()
    {
        // The fresh store starts dark, and the button names the mode it would switch to.
        QVERIFY(!app().data().lightTheme());
        QCOMPARE(find<QPushButton>(QStringLiteral("themeButton"))->text(), QStringLiteral("Modo claro"));
        click(QStringLiteral("themeButton"));
        QVERIFY(app().data().lightTheme());
        QCOMPARE(find<QPushButton>(QStringLiteral("themeButton"))->text(), QStringLiteral("Modo oscuro"));
        // The first App is destroyed before the second is made on the same Persistence. The light
        // theme can then only come from what was stored.
        m_app.reset();
        m_app = std::make_unique<App>(*m_p);
        QVERIFY(app().data().lightTheme());
        click(QStringLiteral("themeButton"));
    }

    void restartDropsLockAndShowsHome()
    {
        // restart drops the unlock and returns to home, even from an unlocked admin screen.
        app().lock().open();
        app().go(QStringLiteral("admin"));
        app().restart();
        QVERIFY(!app().lock().unlocked());
        QCOMPARE(app().frame().screen(), QStringLiteral("home"));
    }

    void rateShownInTheFrame()
    {
        // The label shows the rate with two decimals, so 40 reads "Bs 40.00 / $". The rate is kept
        // in the process-wide BCV() value, so it is set back to 92.47, the first-start value, for
        // the tests that follow.
        app().data().updateBcv(40);
        QTRY_COMPARE(find<QLabel>(QStringLiteral("rateLabel"))->text(), QStringLiteral("Bs 40.00 / $"));
        app().data().updateBcv(92.47);
    }

    void focusRingOnlyForKeyboardFocus()
    {
        QWidget w;
        auto* row = new QHBoxLayout(&w);
        // These are two bare buttons made with the "secondary" style, outside the program, so only
        // the ring drawing is compared.
        auto* a = button(QStringLiteral("Listo"), "secondary", &w);
        auto* b = button(QStringLiteral("Imprimir"), "secondary", &w);
        row->addWidget(a);
        row->addWidget(b);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Once the keyboard has moved the focus (a dialog opening does too), then the mouse.
        QTest::keyClick(&w, Qt::Key_Tab);
        QTest::mouseClick(a, Qt::LeftButton);
        QTRY_VERIFY(a->hasFocus());
        // The pointer is moved off a so hover styling does not change the grab.
        QTest::mouseMove(b); // a no longer under the pointer
        const QImage clicked = a->grab().toImage();
        b->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!a->hasFocus());
        const QImage plain = a->grab().toImage();
        // A focused-by-mouse button must look exactly like an unfocused one. After the next Tab,
        // the keyboard-focused a must look different.
        QCOMPARE(clicked, plain);
        QTest::keyClick(&w, Qt::Key_Tab);
        QTRY_VERIFY(a->hasFocus());
        QVERIFY(a->grab().toImage() != plain);
    }

    void iconSet()
    {
        // All 25 named icons must give a pixmap. An unknown name such as "rocket" gives a null
        // one.
        QCOMPARE(ICON_PATHS().size(), 25);
        for (const auto& name : ICON_PATHS())
            QVERIFY2(!iconPixmap(name, Qt::white).isNull(), qPrintable(name));
        QVERIFY(iconPixmap(QStringLiteral("rocket"), Qt::white).isNull());
    }
};

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(TstApp)
#include "tst_app.moc"
