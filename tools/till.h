#pragma once

#include "ui/frame/app_data.h"

#include <QRandomGenerator>
#include <QString>
#include <cstdint>
#include <optional>

namespace kelu::till {

// The small restaurant the reliability rounds sell from: whole-gram recipes and a stock so large
// that no deduction is ever clamped, so the stock left tells exactly what was sold.
inline constexpr double kStartStock = 1e12;

// Stores the menu, its ingredients and four tables in one go, when the store has no dishes yet.
void seedMenu(AppData& data);

// A past of n sales a year and more ago, charged through the order state and stored in one write
// (when there are no sales yet): the stores of the rounds have some weight.
void addHistory(AppData& data, int n, QRandomGenerator& rng);

// A take-away or delivery sale of one to three random dishes, charged through the order screen's
// state and stored with the stock it used in one write, as the order screen does: the new sale's
// id, or nothing. done gets the store's answer: true once the sale is on disk.
std::optional<std::int64_t> charge(AppData& data, QRandomGenerator& rng, AppData::Hecho done = {});
// An order of one or two random dishes added to a random table's account (stock deducted at once).
bool orderToTable(AppData& data, QRandomGenerator& rng);

// Whether the stock left is the start stock less every recorded sale's and every open account's
// recipe quantities: empty when it is, otherwise what differs.
QString stockMismatch(const Lista<Ingrediente>& ings, const Lista<Plato>& platos, const Lista<Venta>& ventas,
                      const Lista<Mesa>& mesas);

} // namespace kelu::till
