#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

namespace kelu {

// Where a change stands between the press that made it and the store's answer. Memory has it
// at once; the screen confirms it only when the store reports it on disk, and after a refusal
// offers to store the very same change again (never to make it twice).
enum class Guardado
{
    Guardando, // asked for; no answer yet
    Rechazado, // refused: memory keeps it, the disk does not have it
};

inline const QString GUARDANDO_TEXT = QStringLiteral("Guardando…");
inline const QString REINTENTAR_TEXT = QStringLiteral("Reintentar guardar");
inline const QString NO_GUARDADO_TEXT =
    QStringLiteral("⚠️ No se pudo guardar en el equipo. Libera espacio y vuelve a intentarlo.");

// The store's answer for a change made from obj, handed on only while obj still exists: a screen
// or dialog closed before the answer comes gets nothing.
template <class T, class F> std::function<void(bool)> mientrasExista(T* obj, F fn)
{
    return [guard = QPointer<T>(obj), fn = std::move(fn)](bool ok) {
        if (guard)
            fn(ok);
    };
}

} // namespace kelu
