#pragma once

#include "model/records/lista.h"
#include "model/records/mesa.h"
#include "model/records/settings.h"
#include "store/store_op.h"

#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace kelu {

inline constexpr int MAX_MESAS = 40;
inline constexpr int LOGO_MAX_SIDE = 200;

// The tables the administrator adds and removes: only at the end of the list.
namespace mesas {
// The last table has account lines (a missing account counts as empty).
bool ultimaConCuenta(const Lista<Mesa>& list);
bool puedeAgregar(const Lista<Mesa>& list);
bool puedeQuitar(const Lista<Mesa>& list);
// A new table at the end: id = largest + 1, "Mesa <count + 1>", 4 seats, free, empty account.
Lista<Mesa> masMesas(const Lista<Mesa>& list);
// The last table dropped; the same list when it may not be.
Lista<Mesa> menosMesas(const Lista<Mesa>& list);
} // namespace mesas

// A percentage or price box: a cleared box stores the empty text, a number the number; a text
// that reads no number is not stored (none).
std::optional<NumOrBlank> numFromBox(const QString& text);
// What a stored value shows in its box.
QString boxText(const NumOrBlank& n);

// Each edit replaces only the field edited.
TaxCfg toggleIva(TaxCfg t);
TaxCfg toggleServ(TaxCfg t);
EmpaqueCfg withModo(EmpaqueCfg e, const QString& modo);

// The packaging box's label, hint, and the bolívar line under it.
QString empaqueLabel(const EmpaqueCfg& e);
QString empaqueHint(const EmpaqueCfg& e);
QString empaqueBs(const EmpaqueCfg& e, double bcv);

// The size a logo is stored at: the longer side at most 200 px, never enlarged, halves rounded up.
QSize logoSize(const QSize& picture);

// The data reset: the six lists deleted, in one write.
std::vector<StoreOp> resetOps();

} // namespace kelu
