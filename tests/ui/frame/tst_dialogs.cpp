/*
 * Drives the running app through its screens to open the dish editor, the PIN dialog or the table
 * notice, then rebuilds the frame in one of six ways and checks that the dialog is either kept on
 * top and still usable or closed without a trace. The helpers send keys to whatever widget has the
 * focus, so each test walks the focus chain the way a keyboard user would. onTop compares the
 * dialog's place among the app widget's children with the frame's place, then hit-tests the middle
 * of the dialog's card. init starts the app, waits for its window to be active and seeds the data
 * before any test; cleanup stops the app.
 */
#include "../menu/menu_fixture.h"
#include "store/key_catalog.h"
#include "ui/app_fixture.h"
#include "ui/frame/widgets.h"
#include "ui/menu/menu.h"
#include "ui/service/comanda.h"
#include "ui/service/pick_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kelu;

// Dialogs and notices over the frame, and what a rebuild of the frame does to them.
class TstDialogs : public QObject, public AppFixture
{
    Q_OBJECT

    static QWidget* focused() { return QApplication::focusWidget(); }
    // A key as the keyboard sends it: to whatever has the focus.
    void key(Qt::Key k)
    {
        // With no focused widget the key goes to the app window itself, so a key is still sent
        // after the focus is lost.
        QWidget* w = focused();
        QTest::keyClick(w ? w : m_app.get(), k);
    }
    void typeText(const QString& text) { QTest::keyClicks(focused(), text); }
    bool tabTo(const QString& name)
    {
        // Checks the focus before each press, so a name that already has the focus costs no key.
        // It gives up after 200 Tabs and returns false when the name was never reached.
        for (int i = 0; i < 200; ++i) {
            if (focused() && focused()->objectName() == name)
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
    void click(const QString& name)
    {
        // A failing QVERIFY2 here returns only from click and not from the test that called it.
        // That is why dialogsAcrossRebuilds checks QTest::currentTestFailed after open.
        auto* b = find<QAbstractButton>(name);
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Stacked above the frame; for a dialog, also what the mouse reaches at the middle of its card.
    bool onTop(QWidget* w)
    {
        // Climbs from the screen's scroll area up to the ancestor that is a direct child of the
        // app widget. That ancestor is the frame, and it must be a sibling of the dialog for the
        // two to be compared.
        QWidget* frame = find(QStringLiteral("screenScroll"));
        while (frame && frame->parentWidget() != m_app.get())
            frame = frame->parentWidget();
        const auto stack = m_app->children();
        // raise moves a widget to the end of its parent's children, so a sibling stacked above
        // another has the higher index. indexOf gives -1 for a widget that is not a direct child,
        // which also makes this return false.
        if (!frame || stack.indexOf(w) < stack.indexOf(frame))
            return false;
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents))
            return true; // a notice lets the clicks through
        // childAt gives the topmost widget at the centre of the card, or at the centre of the
        // whole widget when it has no Card. That widget must be the dialog or lie inside it, or
        // the dialog is covered.
        auto* card = w->findChild<Card*>();
        QWidget* target = card ? card : w;
        const QPoint centre = target->mapTo(m_app.get(), target->rect().center());
        QWidget* hit = m_app->childAt(centre);
        return hit && (hit == w || w->isAncestorOf(hit));
    }
    bool anyVisible(const QString& name)
    {
        // all(name) may return several widgets with the same object name; any one of them being
        // visible counts.
        for (auto* w : all(name))
            if (w->isVisible())
                return true;
        return false;
    }
    void seed()
    {
        // Seeds three ingredients, two dishes and one table. The tests count from these: saving in
        // the dish editor brings the dishes from 2 to 3, and the notice path in open uses
        // mesas[0].
        app().data().ings.set({mkIng("harina", "Harina", "g", 1000, 0.0015, "🌽"),
                               mkIng("queso", "Queso blanco", "g", 250, 0.007),
                               mkIng("aguacate", "Aguacate", "und", 12, 0.45, "🥑")});
        app().data().platos.set({mkPlato(1, "Arepa", "Entradas", 6, {{"harina", 120}, {"queso", 100}}),
                                 mkPlato(2, "Jugo", "Bebidas", 2, {})});
        Mesa m;
        m.id = 1;
        m.name = QStringLiteral("Mesa 1");
        app().data().mesas.set({share(m)});
    }
    bool storedDish(const char* name)
    {
        // The flush comes first so that pending writes reach the stored text before it is
        // searched. The search is a plain substring match on the text stored under keys::platos.
        m_p->store().flush();
        const auto text = m_p->store().text(keys::platos);
        // When text yields nothing, the dish counts as not stored.
        return text && text->find(name) != std::string::npos;
    }

    // Opens a dialog or notice through the screens, half filled in; name is its object name.
    void open(const QString& kind, QString& name)
    {
        // The quantity field appears only after an item is picked, hence the wait before typing
        // 120. The editor is never saved here, so a rebuild has unsaved input to keep or drop.
        if (kind == QLatin1String("editor")) {
            app().go(QStringLiteral("menu"));
            click(QStringLiteral("agregarPlatoButton"));
            QTest::keyClicks(find<QLineEdit>(QStringLiteral("nombreEdit")), QStringLiteral("Cachapa"));
            QTest::keyClicks(find<QLineEdit>(QStringLiteral("precioEdit")), QStringLiteral("6"));
            click(QStringLiteral("pickItemButton")); // Harina
            QTRY_VERIFY(find(QStringLiteral("cantidadEdit")) &&
                        find(QStringLiteral("cantidadEdit"))->isVisible());
            QTest::keyClicks(find<QLineEdit>(QStringLiteral("cantidadEdit")), QStringLiteral("120"));
            name = QStringLiteral("platoModal");
            return;
        }
        // Types a PIN into the dialog opened from the cost button without confirming it, so a
        // later Return decides whether the lock opens.
        if (kind == QLatin1String("pin")) {
            app().go(QStringLiteral("menu"));
            click(QStringLiteral("verCostosButton"));
            QTest::keyClicks(find<QLineEdit>(QStringLiteral("pinEdit")), QStringLiteral("0735"));
            name = QStringLiteral("pinModal");
            return;
        }
        // Any other kind opens the table notice. It enters the order screen for the seeded table,
        // clicks the first card of the grid, then clicks the add-to-bill button. The waits cover
        // the grid getting its size before cardRect can be used, and the button appearing after
        // the click.
        app().irComanda(app().data().mesas.value()[0]);
        auto* grid = find<Comanda>(QStringLiteral("comandaScreen"))->grid();
        QTRY_VERIFY(grid->isVisible() && grid->width() > 0);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cardRect(0).center());
        QTRY_VERIFY(find(QStringLiteral("agregarCuentaButton")));
        click(QStringLiteral("agregarCuentaButton"));
        QTRY_VERIFY(anyVisible(QStringLiteral("avisoMesa")));
        name = QStringLiteral("avisoMesa");
    }

    // Each value of how triggers one way of rebuilding the frame; any value not listed falls
    // through to a full restart.
    void rebuild(const QString& how)
    {
        if (how == QLatin1String("theme"))
            app().toggleTheme();
        else if (how == QLatin1String("rate"))
            app().data().updateBcv(50);
        else if (how == QLatin1String("drawer"))
            app().frame().toggleMenu();
        else if (how == QLatin1String("lock"))
            app().lock().open();
        else if (how == QLatin1String("layout")) {
            // A width of 859 is one pixel below the width at which FrameState switches to the
            // mobile layout, so the frame comes back with its top bar.
            app().resize(859, 700);
            QTRY_VERIFY(find(QStringLiteral("topbar")));
        } else
            app().restart();
    }

private slots:
    // Key clicks go to the focused widget, and focus needs an active window, hence the wait. seed
    // runs after start so the data goes into the running app.
    void init()
    {
        start();
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        seed();
    }
    void cleanup() { stop(); }

    // Picking an ingredient dropped the focus to the screen under the editor; eleven Tabs then
    // reached "Modo claro", the new frame covered the editor, and its save went nowhere.
    void dishLostFromEditorUnderRebuiltFrame()
    {
        // Only Tab and Space are used, so the focus path through the menu screen and the editor is
        // part of what is checked.
        QVERIFY(tabTo(QStringLiteral("menuNavButton")));
        key(Qt::Key_Space);
        QTRY_VERIFY(find(QStringLiteral("menuScreen")));
        QVERIFY(tabTo(QStringLiteral("agregarPlatoButton")));
        key(Qt::Key_Space);
        // The QPointer turns null once the editor is deleted, which is how the save that closes it
        // is detected at the end.
        QPointer<QWidget> modal = find(QStringLiteral("platoModal"));
        QVERIFY(modal);
        QVERIFY(modal->isAncestorOf(focused()));
        typeText(QStringLiteral("Cachapa"));
        QVERIFY(tabTo(QStringLiteral("precioEdit")));
        typeText(QStringLiteral("6"));
        QVERIFY(tabTo(QStringLiteral("pickerSearchEdit")));
        typeText(QStringLiteral("har"));
        QVERIFY(tabTo(QStringLiteral("pickItemButton")));
        key(Qt::Key_Space);
        // Waits until the chip of the picked ingredient is shown. Picking is the step after which
        // the focus must still be inside the editor.
        QTRY_VERIFY(modal->findChild<QWidget*>(QStringLiteral("pickerChipButton"))->isVisible());
        QVERIFY2(modal->isAncestorOf(focused()),
                 focused() ? qPrintable(focused()->objectName()) : "no focus");
        // Each Tab is checked on its own, and the index in the failure message shows which step
        // left the editor.
        for (int i = 0; i < 11; ++i) {
            key(Qt::Key_Tab);
            QVERIFY2(modal->isAncestorOf(focused()), qPrintable(QString::number(i)));
        }
        // Space acts on whatever has the focus now. The theme must still be dark, which shows that
        // the key reached the editor and not the frame's theme button.
        key(Qt::Key_Space);
        QVERIFY(!app().data().lightTheme());
        QVERIFY(modal && modal->isVisible());
        QVERIFY(onTop(modal));
        QVERIFY(tabTo(QStringLiteral("cantidadEdit")));
        typeText(QStringLiteral("120"));
        QVERIFY(tabTo(QStringLiteral("guardarPlatoButton")));
        key(Qt::Key_Space);
        QTRY_VERIFY(!modal);
        // The seed has two dishes, so a saved Cachapa makes three and comes last. storedDish
        // checks that it also reached the store.
        QCOMPARE(app().data().platos.value().size(), 3u);
        QCOMPARE(app().data().platos.value().back()->name, QStringLiteral("Cachapa"));
        QVERIFY(storedDish("Cachapa"));
    }

    // A rebuild that keeps the screen keeps its dialog on top and working; one that builds the
    // screen afresh closes it. Nothing is left under the frame.
    void dialogsAcrossRebuilds_data()
    {
        // Rows are kind × how. For theme, rate and drawer the dialog is expected to stay; for
        // lock, layout and restart it is expected to close. That gives 17 rows, because "pin
        // restart" is left out.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        for (const char* kind : {"editor", "pin", "notice"}) {
            for (const char* how : {"theme", "rate", "drawer"})
                QTest::addRow("%s %s", kind, how) << kind << how << true;
            for (const char* how : {"lock", "layout", "restart"})
                if (QByteArray(kind) != "pin" || QByteArray(how) != "restart") // its own test below
                    QTest::addRow("%s %s", kind, how) << kind << how << false;
        }
    }
    void dialogsAcrossRebuilds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(bool, kept);
        // The drawer exists only in the narrow layout, so this row first shrinks the window to 800
        // px and waits for the top bar.
        if (how == QLatin1String("drawer")) {
            app().resize(800, 700);
            QTRY_VERIFY(find(QStringLiteral("topbar")));
        }
        QString name;
        open(kind, name);
        // A check that fails inside open only returns from open, so the test has to stop here
        // itself; the same holds after rebuild.
        if (QTest::currentTestFailed())
            return;
        QPointer<QWidget> dialog = find(name);
        QVERIFY(dialog && dialog->isVisible());
        // The dish count before the rebuild, compared after the save to show that exactly one dish
        // was added.
        const auto dishes = app().data().platos.value().size();
        rebuild(how);
        if (QTest::currentTestFailed())
            return;
        // A closed dialog must be hidden at once, hold no focus, be deleted in time and leave no
        // widget under its name. The half-typed Cachapa must never have been stored.
        if (!kept) {
            QVERIFY(!anyVisible(name));
            QVERIFY(!focused() || !dialog || !dialog->isAncestorOf(focused()));
            QTRY_VERIFY(!dialog);
            QVERIFY(all(name).isEmpty());
            QVERIFY(!storedDish("Cachapa"));
            return;
        }
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(onTop(dialog));
        // A notice takes neither focus nor input, so being visible and on top is all it has to
        // show.
        if (kind == QLatin1String("notice"))
            return;
        QVERIFY(dialog->isAncestorOf(focused()));
        // Return in the PIN field must unlock the app's current lock and close the dialog.
        if (kind == QLatin1String("pin")) {
            QVERIFY(tabTo(QStringLiteral("pinEdit")));
            key(Qt::Key_Return);
            QVERIFY(app().lock().unlocked());
            QTRY_VERIFY(!dialog);
            return;
        }
        // The save button of the kept editor must still add the dish and store it.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("guardarPlatoButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        QCOMPARE(app().data().platos.value().size(), dishes + 1);
        QVERIFY(storedDish("Cachapa"));
    }

    // Review item 27: the PIN dialog stayed under the new frame after a restart of the user
    // interface, and Enter in it used the lock that the restart had freed.
    void pinDialogOutlivingRestartUsesFreedLock()
    {
        // After the restart, Return goes to whatever has the focus. The lock must stay closed, and
        // the old dialog must be hidden and then deleted.
        QString name;
        open(QStringLiteral("pin"), name);
        QPointer<QWidget> dialog = find(name);
        QVERIFY(dialog);
        QVERIFY(dialog->isAncestorOf(focused()));
        app().restart();
        key(Qt::Key_Return);
        QVERIFY(!app().lock().unlocked());
        QVERIFY(!anyVisible(name));
        QTRY_VERIFY(!dialog);
    }

    // Tab and Shift+Tab go round the dialog and never reach the frame under it.
    void tabCyclesInsideDialog_data()
    {
        // Both directions for the two dialogs that take the focus; the notice takes none, so it
        // has no rows.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addRow("editor tab") << "editor" << int(Qt::Key_Tab);
        QTest::addRow("editor backtab") << "editor" << int(Qt::Key_Backtab);
        QTest::addRow("pin tab") << "pin" << int(Qt::Key_Tab);
        QTest::addRow("pin backtab") << "pin" << int(Qt::Key_Backtab);
    }
    void tabCyclesInsideDialog()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QString name;
        open(kind, name);
        QPointer<QWidget> dialog = find(name);
        QVERIFY(dialog);
        QSet<QWidget*> seen;
        // 300 presses are enough to wrap round either dialog several times, and every single step
        // must keep the focus inside the dialog.
        for (int i = 0; i < 300; ++i) {
            this->key(Qt::Key(key));
            QVERIFY2(dialog->isAncestorOf(focused()),
                     focused() ? qPrintable(focused()->objectName()) : "no focus");
            seen.insert(focused());
        }
        // More than two distinct widgets proves that the focus moved around rather than staying on
        // one or two fields.
        QVERIFY(seen.size() > 2);
        QVERIFY(!app().data().lightTheme());
        QVERIFY(dialog && dialog->isVisible());
    }

    // Escape is the keyboard's way out, like "Cancelar": nothing saved, the lock unchanged.
    void escapeClosesDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("editor") << "editor";
        QTest::addRow("pin") << "pin";
    }
    void escapeClosesDialog()
    {
        QFETCH(QString, kind);
        QString name;
        open(kind, name);
        QPointer<QWidget> dialog = find(name);
        QVERIFY(dialog && dialog->isAncestorOf(focused()));
        // Escape must close the dialog without saving: the dish count stays at the seeded 2 and
        // the lock stays closed. Nothing may have the focus afterwards, but a hidden widget must
        // never hold it.
        key(Qt::Key_Escape);
        QVERIFY(!anyVisible(name));
        QTRY_VERIFY(!dialog);
        QVERIFY(!app().lock().unlocked());
        QCOMPARE(app().data().platos.value().size(), 2u);
        QVERIFY(!focused() || focused()->isVisible());
    }

    // Opens create, then edit of the first dish, then create again, straight through the Menu
    // calls. Hidden editors may still exist, so visible ones are counted rather than the size of
    // all(), and exactly one may show.
    void oneDishEditorAtATime()
    {
        app().go(QStringLiteral("menu"));
        auto* menu = find<Menu>(QStringLiteral("menuScreen"));
        menu->abrirCrear();
        menu->abrirEditar(app().data().platos.value()[0]);
        menu->abrirCrear();
        int shown = 0;
        for (auto* w : all(QStringLiteral("platoModal")))
            shown += w->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
    }
};

// QTEST_MAIN creates a full QApplication, which widgets, focus and window activation need.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
