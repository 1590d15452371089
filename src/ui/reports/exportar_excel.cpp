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

QString g_nextPath;

constexpr int SAVED_MS = 2800;
constexpr int FAILED_MS = 6000; // a reason takes longer to read

void aviso(QWidget* over, const QString& path, const QString& error)
{
    const bool ok = error.isEmpty();
    auto* pill = new Notice(over, ok ? SAVED_MS : FAILED_MS);
    pill->setObjectName(QStringLiteral("excelNotice"));
    pill->setProperty("panel", true);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(14, 10, 18, 10);
    row->setSpacing(10);
    if (ok) {
        auto* check = label(QStringLiteral("✓"), "checkdisc", pill);
        check->setAlignment(Qt::AlignCenter);
        check->setFixedSize(24, 24);
        row->addWidget(check);
    }
    auto* text = label({}, ok ? "body" : "error", pill);
    text->setObjectName(QStringLiteral("excelNoticeLabel"));
    text->setTextFormat(Qt::PlainText);
    text->ensurePolished();
    const int room = std::max(240, over->width() - 120);
    if (ok) {
        // A long folder is cut in the middle: the file's name stays whole.
        const QString lead = QStringLiteral("Excel guardado en ");
        const QString where = QDir::toNativeSeparators(path);
        text->setWordWrap(false);
        text->setText(lead + text->fontMetrics().elidedText(
                                 where, Qt::ElideMiddle, room - text->fontMetrics().horizontalAdvance(lead)));
        text->setToolTip(where);
    } else {
        // On as few lines as fit, at most about two thirds of a wide window across.
        text->setWordWrap(true);
        text->setFixedWidth(std::min({room, 560, text->fontMetrics().horizontalAdvance(error) + 4}));
        text->setText(error);
    }
    row->addWidget(text);
    pill->place();
}

} // namespace

void setNextExcelPath(const QString& path)
{
    g_nextPath = path;
}

QString exportarExcel(QWidget* parent, QWidget* noticeHost, const Libro& libro, const QString& sugerido)
{
    QString path = g_nextPath;
    g_nextPath.clear();
    if (path.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QFileDialog dlg(parent, QStringLiteral("Guardar Excel"), dir + QLatin1Char('/') + sugerido,
                        QStringLiteral("Excel (*.xlsx)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("xlsx"));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
        path = dlg.selectedFiles().constFirst();
    }
    if (path.isEmpty()) return {};
    const QString error = escribirXlsx(libro, path);
    aviso(noticeHost ? noticeHost : parent->window(), path, error);
    return error;
}

} // namespace kelu
