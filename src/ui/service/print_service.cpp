/*
 * Collects print requests and shows them after a short delay through a backend function, by
 * default a print preview. Each imprimir overload stores its document as the pending one and
 * restarts a single-shot timer. printPending then hands that document to the backend for its kind,
 * drops it and emits printingEnded. The imprimir* helpers first build the document from their
 * data, taking the profile and exchange rate from the callbacks given at construction, which are
 * read anew on every request. setUpPreview gives both document kinds the same preview: painting, a
 * "Guardar PDF" action and a size that fits the tool bar.
 */
#include "print_service.h"

#include "document_painter.h"
#include "menu_painter.h"

#include <QAction>
#include <QFileDialog>
#include <QLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <algorithm>

namespace kelu {

namespace {
constexpr int PREVIEW_MIN_WIDTH = 760;
constexpr int PREVIEW_HEIGHT = 820;
} // namespace

PrintService::PrintService(std::function<Perfil()> perfil, std::function<double()> bcv, QWidget* dialogParent,
                           QObject* parent)
    : QObject(parent), m_perfil(std::move(perfil)), m_bcv(std::move(bcv)), m_dialogParent(dialogParent)
{
    // Single shot, so a burst of requests gives one timeout rather than a repeating print.
    m_timer.setSingleShot(true);
    m_timer.setInterval(DELAY_MS);
    connect(&m_timer, &QTimer::timeout, this, &PrintService::printPending);
    // Kept as function objects so that setBackend can replace the receipt path while the menu path
    // stays on its default.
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
    // Copied first because the backend may run a modal dialog whose painting holds a reference to
    // the document. This copy stays alive and unchanged until the backend returns, even if a new
    // request replaces the pending one meanwhile.
    const auto doc = *m_pending;
    if (const auto* recibo = std::get_if<Documento>(&doc))
        m_backend(*recibo);
    else
        m_menuBackend(std::get<MenuImprimible>(doc));
    // Printed or cancelled: the document is dropped either way.
    m_pending.reset();
    // Emitted only after the backend returns, which for the default is when the preview dialog has
    // been closed.
    emit printingEnded();
}

namespace {
// The preview of any document: painted by paint, saved by pdf from "Guardar PDF".
void setUpPreview(QPrintPreviewDialog& preview, const QString& titulo,
                  std::function<void(QPagedPaintDevice&)> paint, std::function<void(const QString&)> pdf)
{
    preview.setWindowTitle(QStringLiteral("Imprimir · ") + titulo);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [paint](QPrinter* target) { paint(*target); });
    auto* bar = preview.findChild<QToolBar*>();
    // Without a tool bar there is neither a PDF action nor the resize below, and the dialog keeps
    // Qt's own size.
    if (!bar) return;
    // First in the tool bar, where no narrow window folds it away behind "»".
    auto* action = new QAction(QStringLiteral("Guardar PDF"), bar);
    action->setObjectName(QStringLiteral("guardarPdfAction"));
    QAction* first = bar->actions().value(0);
    bar->insertAction(first, action);
    bar->insertSeparator(first);
    // The suggested file is KELU-<titulo>.pdf in the user's documents folder. An empty path means
    // the save dialog was cancelled, and nothing is written.
    QObject::connect(action, &QAction::triggered, &preview, [&preview, titulo, pdf] {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Guardar PDF"),
                                                          dir + QStringLiteral("/KELU-") + titulo +
                                                              QStringLiteral(".pdf"),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (!path.isEmpty())
            pdf(path);
    });

    // Wide enough for the whole tool bar (Qt's default cuts it and the zoom box), and tall enough
    // for a good part of a receipt, within the screen.
    const QMargins m = preview.layout() ? preview.layout()->contentsMargins() : QMargins();
    QSize want(std::max(PREVIEW_MIN_WIDTH, bar->sizeHint().width() + m.left() + m.right()), PREVIEW_HEIGHT);
    if (const QScreen* screen = preview.screen())
        want = want.boundedTo(screen->availableGeometry().size() * 0.9);
    // The minimum size hint wins over the screen bound, so on a very small screen the preview can
    // still be larger than 90% of it.
    preview.resize(want.expandedTo(preview.minimumSizeHint()));
}
} // namespace

// A new painter is built for each paint or PDF request. The lambdas hold doc by reference, which
// is why doc must outlive the preview.
void PrintService::preparePreview(QPrintPreviewDialog& preview, const Documento& doc)
{
    setUpPreview(
        preview, doc.titulo, [&doc](QPagedPaintDevice& d) { DocumentPainter(doc).print(d); },
        [&doc](const QString& path) { DocumentPainter(doc).writePdf(path); });
}

// Menus are always laid out for MenuPainter::a4Area(), for the printed page and for the PDF alike.
void PrintService::preparePreview(QPrintPreviewDialog& preview, const MenuImprimible& doc)
{
    setUpPreview(
        preview, doc.titulo,
        [&doc](QPagedPaintDevice& d) { MenuPainter(doc, MenuPainter::a4Area()).print(d); },
        [&doc](const QString& path) { MenuPainter(doc, MenuPainter::a4Area()).writePdf(path); });
}

void PrintService::defaultBackend(const Documento& doc)
{
    // High resolution so that the preview and the printed page use the printer's resolution rather
    // than the screen's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.titulo);
    QPrintPreviewDialog preview(&printer, m_dialogParent);
    preparePreview(preview, doc);
    // Blocks in a local event loop until the dialog closes; printer and preview live only in this
    // stack frame.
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
