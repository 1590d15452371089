#pragma once

#include "model/records/cierre_guardado.h"
#include "model/records/compra.h"
#include "model/records/devolucion.h"
#include "model/records/gasto_fijo.h"
#include "model/records/ingrediente.h"
#include "model/records/mesa.h"
#include "model/records/plato.h"
#include "model/records/settings.h"
#include "model/records/venta.h"
#include "print/impresoras.h"
#include "store/persist.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>
#include <memory>

namespace kelu {

// What the owner is told, once, about stored data that could not be read.
QString unreadableNotice(const QStringList& keys);

// Every list and setting of the frame, read once in the start-up order and written back at once
// on every change. Screens get the values and hand back whole new ones.
class AppData : public QObject
{
    Q_OBJECT
public:
    explicit AppData(Store& store, QObject* parent = nullptr);
    // The same, but the event lists (sales, purchases, returns) are read on the store's thread once
    // readLists() is called (the frame calls it after its first paint); only today's sales are read
    // now, for the home screen. Until listsArrived(), a screen that needs those lists waits.
    AppData(Store& store, ReadLater, QObject* parent = nullptr);
    ~AppData() override;

    // Every list is read and in memory.
    bool listsRead() const { return ventas.read() && compras.read() && devoluciones.read(); }
    // Starts reading the lists still to read, if it has not started; listsArrived() follows.
    void readLists();
    // Takes the lists in now, waiting for the store's thread if they are still being read.
    void waitLists();
    // The sales of a day for the home screen: the whole list once read; before that, the newest
    // sales read at start when they are of that day (the list runs newest first).
    const Lista<Venta>& ventasDelDia(const QDate& day);

    Store& store() { return m_store; }

    // When the business day ends, in minutes after midnight (0 when absent or not a time up to 06:00).
    int finDia() const;
    void setFinDia(int minutes);

    bool lightTheme() const { return m_theme.value() == QLatin1String("light"); }
    void setLightTheme(bool light);

    double bcv() const { return m_bcv; }
    void updateBcv(double rate);

    // The stored PIN text, plain ("" when absent).
    QString pinText() const { return m_pin; }
    void setPinText(const QString& text);

    // Changes that must be stored together: the sale (or the table) with the stock it used.
    void commitVenta(Lista<Ingrediente> nextIngs, Lista<Venta> nextVentas);
    void commitMesa(Lista<Ingrediente> nextIngs, Lista<Mesa> nextMesas);
    // What the store said of a change: true once it is on disk, false when it was refused (memory
    // keeps it, as with any refused write). Called on this thread, possibly after the caller is gone.
    using Hecho = std::function<void(bool)>;
    // A table charged: its sale, put first, and the freed table. A return: the loss, put first, and
    // the shortened account.
    void commitCobroMesa(Ptr<Venta> venta, Lista<Mesa> nextMesas, Hecho done = {});
    void commitDevolucion(Ptr<Devolucion> devolucion, Lista<Mesa> nextMesas, Hecho done = {});
    // A direct charge: its one new sale, put first, with the stock it used. Only the new sale is
    // written, so a charge waits as long in the third year as on the first day.
    void commitNuevaVenta(Ptr<Venta> venta, Lista<Ingrediente> nextIngs, Hecho done = {});
    // A dish with the new ingredients its recipe brought along.
    void commitPlato(Lista<Ingrediente> nextIngs, Lista<Plato> nextPlatos);
    // An ingredient purchase: the stock (and cost) it set with its record, never one without the other.
    void commitCompra(Lista<Ingrediente> nextIngs, Lista<Compra> nextCompras, Hecho done = {});
    // An operating expense: the purchases list alone.
    void commitGasto(Lista<Compra> nextCompras, Hecho done = {});
    // The saved closings with a day's Z put in (or replaced), in one write.
    void commitCierre(Lista<CierreGuardado> nextCierres, Hecho done = {});
    // Stores again, as memory holds them, the lists of a change the store refused; nothing new is
    // recorded. done as for the change.
    void reintentar(const QStringList& keys, Hecho done);

    // The finance settings as they are stored now; like every opening of their cell, this writes
    // them back (so the default is stored when the key is absent).
    FinCfg openFinanzas();
    // Stores the finance settings whole (the goals section is their only writer).
    void setFinanzas(const FinCfg& cfg);
    // The monthly fixed costs, read again at every opening of the goals section (which stores the
    // empty list when the key is absent); nothing reads them at start.
    const Lista<GastoFijo>& openGastosFijos();
    const Lista<GastoFijo>& gastosFijos();
    void setGastosFijos(Lista<GastoFijo> next);

    // The terminal that keeps the automatic copies of the shared database, as stored (absent:
    // every terminal keeps its own).
    struct GuardaCopias
    {
        QString id;      // the terminal's own id (this machine's settings)
        QString equipo;  // its name, to show
        QString carpeta; // where its copies go
        Json toJson() const;
    };
    std::optional<GuardaCopias> guardaCopias();
    void setGuardaCopias(const std::optional<GuardaCopias>& quien);
    // Whether this terminal keeps automatic copies: on this machine's own data always; on the
    // shared database when it is the one named, or when none is.
    bool guardaCopiasAqui(const QString& esteEquipo);

    // The keys whose stored text could not be read at start: they run on their defaults and are
    // left as stored until the user changes them.
    QStringList unreadable() const;

    // Reads the rate into the global value; the fallback when absent, unreadable or not positive.
    static double loadBcv(Store& store);

private:
    // Declared in the start-up order, which is the order they are read: rate, theme, then the rest.
    Store& m_store;
    double m_bcv;
    Persist<QString> m_theme;

public:
    PersistList<Ingrediente> ings;
    PersistList<Plato> platos;
    PersistList<Venta> ventas;
    PersistList<Compra> compras;
    PersistList<Mesa> mesas;
    Persist<TaxCfg> taxcfg;
    Persist<Perfil> perfil;
    PersistList<Devolucion> devoluciones;
    Persist<EmpaqueCfg> empaque;
    Persist<ImpresorasCfg> impresoras; // absent until the owner sets a printer
    PersistList<CierreGuardado> cierres; // absent until the first day is closed
    Persist<QString> diaNegocio;       // "03:00"; absent until the owner sets it: the day ends at midnight

signals:
    void bcvChanged(double rate);
    void listsArrived();
    // Another terminal changed these keys; the lists and settings here already hold the change.
    void cambiosDeOtroEquipo(const QStringList& claves);
    // A table's charge found the table changed on another terminal: nothing was stored, and the
    // table here is as the server has it. Told before the charge's answer (false).
    void mesaCambiada(std::int64_t mesaId);
    // Who keeps the copies changed, here or on another terminal.
    void copiasCambiadas();

private:
    // The lists a refused write can leave behind, in one order.
    template <class F> void eachList(F&& f)
    {
        f(ings);
        f(platos);
        f(ventas);
        f(compras);
        f(mesas);
        f(devoluciones);
        f(cierres);
    }
    void watchStore();
    void takeLists();
    void tomarCambios(const std::vector<StoreDb::Pulled>& cambios);
    // After a refused change: these records as the store holds them.
    template <class Cell> void volverAlGuardado(Cell& cell, const std::vector<std::string>& ids)
    {
        StoreDb::Pulled p;
        m_store.withDb([&](StoreDb& db) { p = db.recordsNow(cell.key(), ids); });
        cell.pull(p);
    }
    bool m_conflicto = false; // the store's last answer was a conflict

    QString m_pin;
    Lista<Venta> m_hoy; // today's sales, read at start while the whole list is still to be read
    QDate m_hoyDay;
    bool m_reading = false;
    QSet<QString> m_behind; // lists a refused write left behind memory
    std::unique_ptr<PersistList<GastoFijo>> m_gastosfijos;
};

} // namespace kelu
