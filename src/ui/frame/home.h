#pragma once

#include "home_state.h"

#include <QWidget>
#include <functional>

namespace kelu {

// The home dashboard: today's figures, the new-order card and the low ingredients.
class Home : public QWidget
{
    Q_OBJECT
public:
    Home(const HomeFigures& figures, bool unlocked, bool narrow, QWidget* parent = nullptr);

signals:
    void nuevaComanda();
    void verInventario();
};

} // namespace kelu
