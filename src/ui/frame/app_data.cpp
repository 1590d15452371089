#include "app_data.h"

#include "model/bcv.h"
#include "model/clock.h"
#include "model/dia_negocio.h"
#include "store/key_catalog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kelu {

double AppData::loadBcv(Store& store)
{
    const Json j = store.get(keys::bcv, jnum(BCV_DEFAULT));
    const double v = j.get<double>();
    const double rate = std::isfinite(v) && v > 0 ? v : BCV_DEFAULT;
    setBcvValue(rate);
    return rate;
}

AppData::AppData(Store& store, QObject* parent)
    : QObject(parent), m_store(store), m_bcv(loadBcv(store)),
      m_theme(store, keys::theme, QStringLiteral("dark")), ings(store, keys::ings), platos(store, keys::platos),
      ventas(store, keys::ventas), compras(store, keys::compras), mesas(store, keys::mesas),
      taxcfg(store, keys::taxcfg, TaxCfg{}), perfil(store, keys::perfil, Perfil{}),
      devoluciones(store, keys::devoluciones), empaque(store, keys::empaque, EmpaqueCfg{}),
      impresoras(store, keys::impresoras, ImpresorasCfg{}, false), cierres(store, keys::cierres, false),
      diaNegocio(store, keys::diaNegocio, QString(), false)
{
    watchStore();
}

namespace {

// The newest sales of the stored list down to the first one before day: the day's sales when the
// list runs newest first, read without reading the rest. Empty when the list is not stored as
// separate elements.
Lista<Venta> newestOfDay(StoreDb& db, const QDate& day, int finDia)
{
    Lista<Venta> out;
    const auto* e = db.entry(keys::ventas);
    if (!e || !e->list)
        return out;
    const double start = static_cast<double>(inicioDia(day, finDia));
    const double end = static_cast<double>(inicioDia(day.addDays(1), finDia));
    // Several terminals store sales in the order they reach the server: one sent again after the
    // server was gone can stand before newer ones, so a few older sales in a row do not end it.
    // On one machine the list is newest first: the first older sale ends it.
    const int slack = db.isServer() ? 64 : 1;
    int older = 0;
    db.eachItem(keys::ventas, [&](std::string_view text) {
        const JsonDoc doc(text);
        const JsonNode root = doc.root();
        if (!root.is_object())
            return true;
        auto v = Venta::fromJson(root);
        if (v.ts < start)
            return ++older < slack;
        older = 0;
        if (v.ts < end)
            out.push_back(share(std::move(v)));
        return true;
    });
    return out;
}

} // namespace

AppData::AppData(Store& store, ReadLater later, QObject* parent)
    : QObject(parent), m_store(store), m_bcv(loadBcv(store)),
      m_theme(store, keys::theme, QStringLiteral("dark")), ings(store, keys::ings), platos(store, keys::platos),
      ventas(store, keys::ventas, later), compras(store, keys::compras, later), mesas(store, keys::mesas),
      taxcfg(store, keys::taxcfg, TaxCfg{}), perfil(store, keys::perfil, Perfil{}),
      devoluciones(store, keys::devoluciones, later), empaque(store, keys::empaque, EmpaqueCfg{}),
      impresoras(store, keys::impresoras, ImpresorasCfg{}, false), cierres(store, keys::cierres, false),
      diaNegocio(store, keys::diaNegocio, QString(), false)
{
    // Before anything is queued behind it: the sales the home screen shows. A list that is not
    // stored as separate elements (just restored) is read whole now.
    bool whole = false;
    m_hoyDay = hoyNegocio(finDia());
    store.withDb([&](StoreDb& db) {
        const auto* e = db.entry(keys::ventas);
        whole = e && !e->list;
        if (!whole)
            m_hoy = newestOfDay(db, m_hoyDay, finDia());
    });
    if (whole)
        ventas.finishRead();
    watchStore();
}

void AppData::watchStore()
{
    m_pin = QString::fromStdString(m_store.text(keys::pin).value_or(std::string()));
    // A refused write leaves the store's copy of a list behind memory. Memory keeps the change,
    // and so does the store, which writes what waits (a new sale is one row) when asked; the
    // lists it touched go with the very next write, whichever list that write is for: a table
    // freed without its sale, or a sale without its freed table, never reaches the store alone.
    connect(&m_store, &Store::refused, this, [this](const QStringList& refused) {
        auto behind = [this, &refused](auto& cell) {
            if (refused.contains(cell.key()))
                m_behind.insert(cell.key());
        };
        eachList(behind);
        if (m_gastosfijos)
            behind(*m_gastosfijos);
    });
    // A write that failed half-way: the store's copy cannot be trusted, so the list goes whole.
    connect(&m_store, &Store::lost, this, [this](const QStringList& lost) {
        auto resync = [&lost](auto& cell) {
            if (lost.contains(cell.key()))
                cell.resync();
        };
        eachList(resync);
        if (m_gastosfijos)
            resync(*m_gastosfijos);
    });
    connect(&m_store, &Store::conflicted, this, [this] { m_conflicto = true; });
    connect(&m_store, &Store::changedElsewhere, this, &AppData::tomarCambios);
    m_store.setBeforeWrite(this, [this](std::vector<StoreOp>& ops) {
        if (m_behind.isEmpty())
            return;
        QSet<QString> inWrite;
        for (const auto& op : ops)
            inWrite.insert(op.key);
        auto add = [this, &ops, &inWrite](auto& cell) {
            if (m_behind.contains(cell.key()) && !inWrite.contains(cell.key()))
                for (auto& op : cell.resyncOp())
                    ops.push_back(std::move(op));
        };
        eachList(add);
        m_behind.clear();
    });
}

AppData::~AppData()
{
    // After a restart the new data is made before this one goes: its hook stays.
    m_store.clearBeforeWrite(this);
}

void AppData::readLists()
{
    if (m_reading || listsRead())
        return;
    m_reading = true;
    ventas.startRead();
    compras.startRead();
    devoluciones.startRead();
    // Told on this thread once the store's thread has read them; dropped if this data is gone.
    m_store.post([self = QPointer<AppData>(this)](StoreDb&) {
#ifdef __GLIBC__
        // What the reading threads took and gave back goes back to the system.
        malloc_trim(0);
#endif
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->takeLists();
            },
            Qt::QueuedConnection);
    });
}

void AppData::takeLists()
{
    if (listsRead())
        return;
    ventas.finishRead(true);
    compras.finishRead(true);
    devoluciones.finishRead(true);
    m_hoy.clear();
    emit listsArrived();
}

void AppData::waitLists()
{
    if (listsRead())
        return;
    readLists();
    ventas.finishRead();
    compras.finishRead();
    devoluciones.finishRead();
    m_hoy.clear();
    emit listsArrived();
}

const Lista<Venta>& AppData::ventasDelDia(const QDate& day)
{
    if (!ventas.read() && day == m_hoyDay)
        return m_hoy;
    return ventas.value();
}

QStringList AppData::unreadable() const
{
    QStringList out;
    auto add = [&out](const auto& cell) {
        if (cell.unreadable())
            out.append(cell.key());
    };
    add(m_theme);
    add(ings);
    add(platos);
    add(ventas);
    add(compras);
    add(mesas);
    add(taxcfg);
    add(perfil);
    add(devoluciones);
    add(empaque);
    add(impresoras);
    add(cierres);
    add(diaNegocio);
    return out;
}

QString unreadableNotice(const QStringList& keys)
{
    static const QHash<QString, QString> names{
        {keys::theme, QStringLiteral("el tema")},
        {keys::ings, QStringLiteral("los ingredientes")},
        {keys::platos, QStringLiteral("los platos")},
        {keys::ventas, QStringLiteral("las ventas")},
        {keys::compras, QStringLiteral("las compras y gastos")},
        {keys::mesas, QStringLiteral("las mesas")},
        {keys::devoluciones, QStringLiteral("las devoluciones")},
        {keys::taxcfg, QStringLiteral("los impuestos")},
        {keys::perfil, QStringLiteral("los datos del negocio")},
        {keys::empaque, QStringLiteral("el empaque")},
        {keys::impresoras, QStringLiteral("las impresoras")},
        {keys::cierres, QStringLiteral("los cierres guardados")},
        {keys::diaNegocio, QStringLiteral("la hora en que termina el día del negocio")},
    };
    QStringList what;
    for (const auto& k : keys)
        what.append(names.value(k, k));
    return QStringLiteral("⚠️ KELU no pudo leer %1. Esos datos quedan guardados tal como estaban, y una copia aparte "
                          "que nunca se borra («kelu-ilegible-…» en la carpeta de copias) los conserva; KELU trabaja "
                          "sin ellos y solo los reemplazará cuando los cambies. Puedes restaurar una copia desde "
                          "Administrador.")
        .arg(what.join(QStringLiteral(", ")));
}

int AppData::finDia() const
{
    return leerFinDia(diaNegocio.value()).value_or(0);
}

void AppData::setFinDia(int minutes)
{
    if (minutes < 0 || minutes > FIN_DIA_MAX)
        return;
    diaNegocio.set(finDiaText(minutes));
}

void AppData::setLightTheme(bool light)
{
    m_theme.set(light ? QStringLiteral("light") : QStringLiteral("dark"));
}

void AppData::updateBcv(double rate)
{
    m_bcv = rate;
    setBcvValue(rate);
    m_store.set(keys::bcv, jnum(rate));
    emit bcvChanged(rate);
}

void AppData::commitVenta(Lista<Ingrediente> nextIngs, Lista<Venta> nextVentas)
{
    m_store.write(joinOps(ings.change(std::move(nextIngs)), ventas.change(std::move(nextVentas))));
}

void AppData::commitMesa(Lista<Ingrediente> nextIngs, Lista<Mesa> nextMesas)
{
    m_store.write(joinOps(ings.change(std::move(nextIngs)), mesas.change(std::move(nextMesas))));
}

void AppData::tomarCambios(const std::vector<StoreDb::Pulled>& cambios)
{
    QStringList claves;
    for (const auto& p : cambios) {
        if (!claves.contains(p.key))
            claves.append(p.key);
        bool taken = false;
        auto pull = [&p, &taken](auto& cell) {
            if (cell.key() == p.key) {
                cell.pull(p);
                taken = true;
            }
        };
        eachList(pull);
        if (m_gastosfijos)
            pull(*m_gastosfijos);
        if (taken)
            continue;
        if (p.key == keys::bcv) {
            const double rate = loadBcv(m_store);
            if (rate != m_bcv) {
                m_bcv = rate;
                emit bcvChanged(rate);
            }
        } else if (p.key == keys::pin) {
            m_pin = QString::fromStdString(m_store.text(keys::pin).value_or(std::string()));
        } else {
            auto reload = [&p](auto& cell) {
                if (cell.key() == p.key)
                    cell.reload();
            };
            reload(m_theme);
            reload(taxcfg);
            reload(perfil);
            reload(empaque);
            reload(impresoras);
            reload(diaNegocio);
        }
    }
    if (!claves.isEmpty())
        emit cambiosDeOtroEquipo(claves);
    if (claves.contains(keys::copias))
        emit copiasCambiadas();
}

std::optional<AppData::GuardaCopias> AppData::guardaCopias()
{
    const Json j = m_store.get(keys::copias, Json::object());
    if (!j.is_object() || !j.contains("id") || !j["id"].is_string())
        return std::nullopt;
    auto text = [&j](const char* f) {
        return j.contains(f) && j[f].is_string() ? QString::fromStdString(j[f].get<std::string>()) : QString();
    };
    return GuardaCopias{text("id"), text("equipo"), text("carpeta")};
}

Json AppData::GuardaCopias::toJson() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["equipo"] = toStd(equipo);
    j["carpeta"] = toStd(carpeta);
    return j;
}

void AppData::setGuardaCopias(const std::optional<GuardaCopias>& quien)
{
    if (!quien)
        m_store.del(keys::copias);
    else
        m_store.set(keys::copias, quien->toJson());
    emit copiasCambiadas();
}

bool AppData::guardaCopiasAqui(const QString& esteEquipo)
{
    if (!m_store.isServer())
        return true;
    const auto quien = guardaCopias();
    return !quien || quien->id == esteEquipo;
}

void AppData::commitCobroMesa(Ptr<Venta> venta, Lista<Mesa> nextMesas, Hecho done)
{
    // The charge is of the account as shown: a table another terminal changed meanwhile refuses it.
    const std::string ventaId = recordId(*venta);
    StoreOps ops = joinOps(ventas.prepend(std::move(venta)), mesas.change(std::move(nextMesas)));
    std::vector<std::string> mesaIds;
    for (auto& op : ops)
        if (op.key == mesas.key() && op.kind == StoreOp::Kind::Put) {
            op.strict = true;
            mesaIds.push_back(op.id);
        }
    m_conflicto = false;
    m_store.write(std::move(ops), [self = QPointer<AppData>(this), ventaId, mesaIds, done = std::move(done)](bool ok) {
        if (!ok && self && std::exchange(self->m_conflicto, false)) {
            self->volverAlGuardado(self->ventas, {ventaId});
            self->volverAlGuardado(self->mesas, mesaIds);
            for (const auto& id : mesaIds)
                emit self->mesaCambiada(QString::fromStdString(id).toLongLong());
        }
        if (done)
            done(ok);
    });
}

void AppData::commitNuevaVenta(Ptr<Venta> venta, Lista<Ingrediente> nextIngs, Hecho done)
{
    m_store.write(joinOps(ings.change(std::move(nextIngs)), ventas.prepend(std::move(venta))), std::move(done));
}

void AppData::commitDevolucion(Ptr<Devolucion> devolucion, Lista<Mesa> nextMesas, Hecho done)
{
    m_store.write(joinOps(devoluciones.prepend(std::move(devolucion)), mesas.change(std::move(nextMesas))),
                  std::move(done));
}

void AppData::commitPlato(Lista<Ingrediente> nextIngs, Lista<Plato> nextPlatos)
{
    m_store.write(joinOps(ings.change(std::move(nextIngs)), platos.change(std::move(nextPlatos))));
}

void AppData::commitCompra(Lista<Ingrediente> nextIngs, Lista<Compra> nextCompras, Hecho done)
{
    m_store.write(joinOps(ings.change(std::move(nextIngs)), compras.change(std::move(nextCompras))), std::move(done));
}

void AppData::commitGasto(Lista<Compra> nextCompras, Hecho done)
{
    m_store.write(joinOps(compras.change(std::move(nextCompras))), std::move(done));
}

void AppData::commitCierre(Lista<CierreGuardado> nextCierres, Hecho done)
{
    m_store.write(joinOps(cierres.change(std::move(nextCierres))), std::move(done));
}

void AppData::reintentar(const QStringList& keys, Hecho done)
{
    // A list still behind memory goes as the store keeps it waiting (whole only after a write that
    // failed half-way); one that is not (another write took it along, or one is on its way) is
    // named by an op that changes nothing, so the answer still says whether it is on disk.
    std::vector<StoreOp> ops;
    auto add = [this, &keys, &ops](auto& cell) {
        if (!keys.contains(cell.key()))
            return;
        if (m_behind.remove(cell.key())) {
            for (auto& op : cell.resyncOp())
                ops.push_back(std::move(op));
            return;
        }
        StoreOp op;
        op.kind = StoreOp::Kind::Splice;
        op.key = cell.key();
        ops.push_back(std::move(op));
    };
    eachList(add);
    m_store.write(std::move(ops), std::move(done));
}

FinCfg AppData::openFinanzas()
{
    const Persist<FinCfg> cell(m_store, keys::finanzas, FinCfg{});
    return cell.value();
}

void AppData::setFinanzas(const FinCfg& cfg)
{
    m_store.setText(keys::finanzas, storedText(cfg));
}

const Lista<GastoFijo>& AppData::openGastosFijos()
{
    m_gastosfijos = std::make_unique<PersistList<GastoFijo>>(m_store, keys::gastosfijos);
    return m_gastosfijos->value();
}

const Lista<GastoFijo>& AppData::gastosFijos()
{
    return m_gastosfijos ? m_gastosfijos->value() : openGastosFijos();
}

void AppData::setGastosFijos(Lista<GastoFijo> next)
{
    if (!m_gastosfijos)
        openGastosFijos();
    m_gastosfijos->set(std::move(next));
}

void AppData::setPinText(const QString& text)
{
    m_pin = text;
    m_store.setText(keys::pin, toStd(text));
}

} // namespace kelu
