#pragma once

#include "app_data.h"
#include "frame_state.h"
#include "owner_lock.h"
#include "store/persistence.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace kelu {

class PrintService;

// The root of the user interface: owns the data of the run, the owner lock and the navigation,
// and shows exactly one screen at a time.
class App : public QWidget
{
    Q_OBJECT
public:
    explicit App(Persistence& persistence, QWidget* parent = nullptr);
    ~App() override;

    AppData& data() { return *m_data; }
    FrameState& frame() { return m_frame; }
    OwnerLock& lock() { return *m_lock; }
    QWidget* screenWidget() const { return m_screen; }
    PrintService& print() { return *m_print; }
    // The store and its backups, for the actions that change the store underneath (reset, restore).
    Persistence& persistence() { return m_persistence; }

    void go(const QString& id) { m_frame.go(id); }
    void irComanda(Ptr<Mesa> mesa = nullptr) { m_frame.irComanda(std::move(mesa)); }
    void toggleTheme();
    void bloquear();
    // Whether the program may end now: with documents a printer has not taken yet, only once the
    // cashier says so.
    bool puedeSalir();
    // The answer to that question, given in advance (tests); without one, the question is asked.
    using PreguntaSalir = std::function<bool(const QString& texto)>;
    static void setPreguntaSalir(PreguntaSalir pregunta);

    // Pending writes flushed, every key read again, the home screen shown, the lock closed. The old
    // lists are dropped without being written back.
    void restart();

signals:
    // The lists read after the first paint are in memory (at start and after every restart).
    void dataRead();
    // The terminal that keeps the automatic copies changed (on another terminal, or in the data
    // read again after an import).
    void copiasCambiadas();
    // This machine's data went to the shared server: the program must open again on it, so that
    // nothing more is stored here.
    void reabrir();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void buildChrome();
    void buildScreen();
    // The screen's cards for a new column width: re-arranged, or built afresh when nothing is lost.
    void arrange();
    void dropScreen();
    void placeDrawer();
    QWidget* makeScreen(const QString& id);
    QWidget* gate(const QString& title);
    void listsArrived();
    // Another terminal changed these keys: the shown screen follows, when it knows how.
    void otroEquipo(const QStringList& claves);
    void servidor(bool up);
    QWidget* banner(QWidget* parent);
    QWidget* sidebar();
    QWidget* topbar();
    QWidget* rateBlock(bool oneLine);

    Persistence& m_persistence;
    std::unique_ptr<AppData> m_data;
    std::unique_ptr<OwnerLock> m_lock;
    std::unique_ptr<PrintService> m_print;
    FrameState m_frame;
    QPointer<QWidget> m_root;
    QPointer<QScrollArea> m_scroll;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_columnBox = nullptr;
    QWidget* m_drawer = nullptr;
    QPointer<QWidget> m_screen;
    bool m_readAfterPaint = false;
    bool m_builtNarrow = false; // the arrangement the shown screen was built for
    bool m_sinServidor = false; // the shared database does not answer
    QPointer<QWidget> m_banner;
};

} // namespace kelu
