/*
 * Saves a Libro as an .xlsx file. A path set with setNextExcelPath is used once, without asking;
 * otherwise a save dialog opens in the documents folder. escribirXlsx writes the file, and a timed
 * notice shows the saved path, or the error for longer.
 */
#include "exportar_excel.h"

#include "ui/frame/overlay.h"
#include "ui/frame/widgets.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <algorithm>

namespace kelu {

namespace {

// Read and cleared by the next export.
QString g_nextPath;

constexpr int SAVED_MS = 2800;
constexpr int FAILED_MS = 6000; // a reason takes longer to read

void aviso(QWidget* over, const QString& path, const QString& error)
{
    const bool ok = error.isEmpty();
    const FileNotice n = fileNotice(over, QStringLiteral("excelNotice"), ok ? SAVED_MS : FAILED_MS, ok);
    n.text->setTextFormat(Qt::PlainText);
    // Leaves 60 pixels each side, but never under 240.
    const int room = std::max(240, over->width() - 120);
    if (ok) {
        setPathText(n.text, QStringLiteral("Excel guardado en "), path, room);
    } else {
        // On as few lines as fit, at most about two thirds of a wide window across.
        n.text->setWordWrap(true);
        n.text->setFixedWidth(std::min({room, 560, n.text->fontMetrics().horizontalAdvance(error) + 4}));
        n.text->setText(error);
    }
    n.pill->place();
}

} // namespace

void setNextExcelPath(const QString& path)
{
    g_nextPath = path;
}

QString exportarExcel(QWidget* parent, QWidget* noticeHost, const Libro& libro, const QString& sugerido)
{
    QString path = g_nextPath;
    // Cleared before use, so it applies to one export only.
    g_nextPath.clear();
    if (path.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QFileDialog dlg(parent, QStringLiteral("Guardar Excel"), dir + QLatin1Char('/') + sugerido,
                        QStringLiteral("Excel (*.xlsx)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("xlsx"));
        // A cancelled dialog returns empty with no notice, the same value as a success.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
        path = dlg.selectedFiles().constFirst();
    }
    if (path.isEmpty()) return {};
    const QString error = escribirXlsx(libro, path);
    // Without noticeHost the notice goes over the parent's window, so parent must not be null
    // then.
    aviso(noticeHost ? noticeHost : parent->window(), path, error);
    return error;
}

} // namespace kelu
