#pragma once

#include <QString>
#include <array>

namespace kelu {

struct NavEntry
{
    const char* id;
    QString label;
    const char* icon;
    bool locked;
};

// The screens, in the order of the navigation list.
const std::array<NavEntry, 10>& NAV();
const NavEntry* navEntry(const QString& id);

} // namespace kelu
