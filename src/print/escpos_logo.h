#pragma once

#include "print/escpos.h"

namespace kelu {

// The logo (a data URL) as a raster command for the paper: shrunk to the paper's dot width when
// wider, never enlarged, on white where it is transparent. Empty when there is no picture.
QByteArray logoEscPos(const QString& dataUrl, Papel papel);

} // namespace kelu
