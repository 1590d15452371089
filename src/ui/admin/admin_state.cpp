/*
 * Helpers for the owner's page that take a current value and return a new one, leaving storage to
 * the caller. Table edits only grow or shrink the list at its end. Number boxes turn text into a
 * stored number or a blank. Charge and packaging edits change one field each. The reset is built
 * as delete operations for a single store write.
 */
#include "admin_state.h"

#include "model/money.h"
#include "store/key_catalog.h"

#include <algorithm>
#include <cmath>

namespace kelu {

namespace mesas {

bool ultimaConCuenta(const Lista<Mesa>& list)
{
    return !list.empty() && !list.back()->cuenta.isEmpty();
}

bool puedeAgregar(const Lista<Mesa>& list)
{
    return list.size() < MAX_MESAS;
}

bool puedeQuitar(const Lista<Mesa>& list)
{
    // Keeps at least one table and never drops a last table whose account still holds lines.
    return list.size() > 1 && !ultimaConCuenta(list);
}

Lista<Mesa> masMesas(const Lista<Mesa>& list)
{
    if (!puedeAgregar(list))
        return list;
    // The new id is one above the largest present, so it never repeats an existing id even with
    // gaps: ids 1, 2 and 5 give id 6, while the name comes from the count, "Mesa 4".
    std::int64_t maxId = 0;
    for (const auto& m : list)
        maxId = std::max(maxId, m->id);
    Mesa m;
    m.id = maxId + 1;
    m.name = QStringLiteral("Mesa ") + QString::number(list.size() + 1);
    m.seats = 4;
    m.state = QStringLiteral("libre");
    Lista<Mesa> next = list;
    next.push_back(share(std::move(m)));
    return next;
}

Lista<Mesa> menosMesas(const Lista<Mesa>& list)
{
    if (!puedeQuitar(list))
        return list;
    // Returns a copy without the last element; the input list is left as it was.
    return Lista<Mesa>(list.begin(), list.end() - 1);
}

} // namespace mesas

std::optional<NumOrBlank> numFromBox(const QString& text)
{
    // Text made only of whitespace counts as cleared and stores a blank.
    if (text.trimmed().isEmpty())
        return NumOrBlank{};
    const auto n = readField(text);
    if (!n)
        return std::nullopt;
    return NumOrBlank{*n};
}

QString boxText(const NumOrBlank& n)
{
    return n.n ? fieldText(*n.n) : QString();
}

TaxCfg toggleIva(TaxCfg t)
{
    t.ivaOn = !t.ivaOn;
    return t;
}

TaxCfg toggleServ(TaxCfg t)
{
    t.servOn = !t.servOn;
    return t;
}

EmpaqueCfg withModo(EmpaqueCfg e, const QString& modo)
{
    e.modo = modo;
    return e;
}

QString empaqueLabel(const EmpaqueCfg& e)
{
    return e.costo() ? QStringLiteral("Costo por empaque ($)") : QStringLiteral("Precio por empaque ($)");
}

QString empaqueHint(const EmpaqueCfg& e)
{
    if (!e.cobrar() && !e.costo())
        return QStringLiteral("Elige un modo: mientras tanto el empaque no se cobra ni suma al costo.");
    return e.cobrar() ? QStringLiteral("Al cobrar, cada empaque se suma al total que paga el cliente.")
                      : QStringLiteral("Al cobrar, cada empaque se suma al costo (baja tu ganancia), pero no se le "
                                       "cobra al cliente.");
}

QString empaqueBs(const EmpaqueCfg& e, double bcv)
{
    // The bolívar figure is the dollar price times the rate: a price of 0.5 at a rate of 40 shows
    // "Bs " followed by fmt(20).
    return QStringLiteral("Bs ") + fmt(e.precio.value() * bcv);
}

QSize logoSize(const QSize& picture)
{
    const int longer = std::max(picture.width(), picture.height());
    // An empty or invalid size gives an empty QSize.
    if (longer <= 0)
        return {};
    // The factor is capped at 1, so small pictures keep their size: 800×400 gives a factor of 0.25
    // and a size of 200×100, while 150×90 stays 150×90.
    const double factor = std::min(1.0, double(LOGO_MAX_SIDE) / longer);
    // Adding 0.5 before flooring rounds halves up, and each side is at least 1 px, so 1000×1
    // becomes 200×1 rather than 200×0.
    auto side = [factor](int v) { return std::max(1, static_cast<int>(std::floor(v * factor + 0.5))); };
    return {side(picture.width()), side(picture.height())};
}

std::vector<StoreOp> resetOps()
{
    std::vector<StoreOp> ops;
    // Builds one Delete operation per key in RESET_KEYS, in that order, so the caller can write
    // them together.
    for (const auto key : RESET_KEYS) {
        StoreOp op;
        op.kind = StoreOp::Kind::Delete;
        op.key = key;
        ops.push_back(std::move(op));
    }
    return ops;
}

} // namespace kelu
