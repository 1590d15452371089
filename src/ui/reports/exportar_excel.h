#pragma once

#include "model/xlsx.h"

#include <QString>

class QWidget;

namespace kelu {

// Asks where to save the workbook (the suggested name in the documents folder), writes it there and
// says over noticeHost where it went or why it could not be saved. Returns the failure, empty when
// saved or when the owner cancelled.
QString exportarExcel(QWidget* parent, QWidget* noticeHost, const Libro& libro, const QString& sugerido);
// Where the next export goes, instead of asking (tests and screenshots); one use.
void setNextExcelPath(const QString& path);

} // namespace kelu
