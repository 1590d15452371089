#include "ui/print/print_service.h"

#include "ui/print/document_painter.h"
#include "ui/print/menu_painter.h"
#include "ui/frame/overlay.h"
#include "ui/frame/widgets.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <algorithm>

namespace kelu {

namespace {
constexpr int PREVIEW_MIN_WIDTH = 760;
constexpr int PREVIEW_HEIGHT = 820;
constexpr int NOTICE_MS = 2800;

std::optional<QString>& nextPdfPath()
{
    static std::optional<QString> path;
    return path;
}
} // namespace

void PrintService::setNextPdfPath(const QString& path)
{
    nextPdfPath() = path;
}

PrintService::PrintService(std::function<Perfil()> perfil, std::function<double()> bcv, QWidget* dialogParent,
                           QObject* parent)
    : QObject(parent), m_perfil(std::move(perfil)), m_bcv(std::move(bcv)), m_dialogParent(dialogParent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DELAY_MS);
    connect(&m_timer, &QTimer::timeout, this, &PrintService::printPending);
    m_backend = [this](const Documento& doc) { defaultBackend(doc); };
    m_menuBackend = [this](const MenuImprimible& doc) { defaultMenuBackend(doc); };
}

void PrintService::imprimir(Documento doc)
{
    m_pending = std::move(doc);
    m_timer.start(); // a pending earlier request is cancelled with its timer
}

void PrintService::imprimir(MenuImprimible doc)
{
    m_pending = std::move(doc);
    m_timer.start();
}

void PrintService::imprimirRecibo(const ReciboVentaData& data)
{
    imprimir(reciboVenta(data, m_perfil(), m_bcv()));
}

void PrintService::imprimirComanda(const ComandaData& data)
{
    imprimir(comandaCocina(data));
}

void PrintService::imprimirCierre(const CierreData& data)
{
    imprimir(reciboCierre(data, m_perfil()));
}

void PrintService::imprimirBalance(const BalanceData& data)
{
    imprimir(reciboBalance(data, m_perfil()));
}

void PrintService::printPending()
{
    if (!m_pending)
        return;
    const auto doc = *m_pending;
    if (const auto* recibo = std::get_if<Documento>(&doc))
        m_backend(*recibo);
    else
        m_menuBackend(std::get<MenuImprimible>(doc));
    // Printed or cancelled: the document is dropped either way.
    m_pending.reset();
    emit printingEnded();
}

namespace {
// Where "Guardar PDF" went, or that it could not be written, over the preview for a moment.
void pdfNotice(QWidget* over, const QString& path, bool written)
{
    auto* pill = new Notice(over, NOTICE_MS);
    pill->setObjectName(QStringLiteral("pdfNotice"));
    pill->setProperty("panel", true);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(14, 10, 18, 10);
    row->setSpacing(10);
    if (written) {
        auto* check = label(QStringLiteral("✓"), "checkdisc", pill);
        check->setAlignment(Qt::AlignCenter);
        check->setFixedSize(24, 24);
        row->addWidget(check);
    }
    const QString where = QDir::toNativeSeparators(path);
    auto* text = label({}, written ? "body" : "error", pill);
    text->setObjectName(QStringLiteral("pdfNoticeLabel"));
    text->setWordWrap(false);
    text->ensurePolished();
    // A long folder is cut in the middle: the file's name stays whole.
    const QString lead =
        written ? QStringLiteral("PDF guardado en ") : QStringLiteral("No se pudo guardar el PDF en ");
    const int room = std::max(200, over->width() - 120);
    text->setText(lead + text->fontMetrics().elidedText(where, Qt::ElideMiddle,
                                                        room - text->fontMetrics().horizontalAdvance(lead)));
    text->setToolTip(where);
    row->addWidget(text);
    pill->place();
}

// The preview of any document: painted by paint, saved by pdf (on the preview's paper) from
// "Guardar PDF".
void setUpPreview(QPrintPreviewDialog& preview, const QString& titulo,
                  std::function<void(QPagedPaintDevice&)> paint,
                  std::function<bool(const QString&, const QPageLayout&)> pdf)
{
    preview.setWindowTitle(QStringLiteral("Imprimir · ") + titulo);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [paint](QPrinter* target) { paint(*target); });
    auto* bar = preview.findChild<QToolBar*>();
    if (!bar) return;
    // First in the tool bar, where no narrow window folds it away behind "»".
    auto* action = new QAction(QStringLiteral("Guardar PDF"), bar);
    action->setObjectName(QStringLiteral("guardarPdfAction"));
    QAction* first = bar->actions().value(0);
    bar->insertAction(first, action);
    bar->insertSeparator(first);
    QObject::connect(action, &QAction::triggered, &preview, [&preview, titulo, pdf] {
        QString path;
        if (nextPdfPath()) {
            path = *nextPdfPath();
            nextPdfPath().reset();
        } else {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString suggested = dir + QStringLiteral("/KELU-") + titulo + QStringLiteral(".pdf");
            path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Guardar PDF"), suggested,
                                                QStringLiteral("PDF (*.pdf)"));
        }
        if (path.isEmpty())
            return;
        const bool written = pdf(path, preview.printer()->pageLayout());
        // Over the pages, below the tool bar it would otherwise cover.
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        pdfNotice(pages ? static_cast<QWidget*>(pages) : &preview, path, written);
    });

    // Wide enough for the whole tool bar (Qt's default cuts it and the zoom box), and tall enough
    // for a good part of a receipt, within the screen.
    const QMargins m = preview.layout() ? preview.layout()->contentsMargins() : QMargins();
    QSize want(std::max(PREVIEW_MIN_WIDTH, bar->sizeHint().width() + m.left() + m.right()), PREVIEW_HEIGHT);
    if (const QScreen* screen = preview.screen())
        want = want.boundedTo(screen->availableGeometry().size() * 0.9);
    preview.resize(want.expandedTo(preview.minimumSizeHint()));
}
} // namespace

void PrintService::preparePreview(QPrintPreviewDialog& preview, const Documento& doc)
{
    setUpPreview(
        preview, doc.titulo, [&doc](QPagedPaintDevice& d) { DocumentPainter(doc).print(d); },
        [&doc](const QString& path, const QPageLayout&) { return DocumentPainter(doc).writePdf(path); });
}

void PrintService::preparePreview(QPrintPreviewDialog& preview, const MenuImprimible& doc)
{
    setUpPreview(
        preview, doc.titulo,
        [&doc](QPagedPaintDevice& d) { MenuPainter::print(doc, d); },
        [&doc](const QString& path, const QPageLayout& paper) {
            return MenuPainter::writePdf(doc, path, paper);
        });
}

void PrintService::defaultBackend(const Documento& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.titulo);
    QPrintPreviewDialog preview(&printer, m_dialogParent);
    preparePreview(preview, doc);
    preview.exec();
}

void PrintService::defaultMenuBackend(const MenuImprimible& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.titulo);
    QPrintPreviewDialog preview(&printer, m_dialogParent);
    preparePreview(preview, doc);
    preview.exec();
}

} // namespace kelu
