#pragma once

#include "print/documento.h"
#include "print/impresoras.h"

#include <QDateTime>

namespace kelu {

// The short page "Imprimir prueba" sends to a role's printer: the business's header as every
// receipt has it, the role, the date and time, and a line of accents and "ñ" to check the code page.
Documento documentoPrueba(const Perfil& perfil, Rol rol, const QDateTime& now);

} // namespace kelu
