#include "print_service.h"

#include "document_painter.h"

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
    m_timer.setSingleShot(true);
    m_timer.setInterval(DELAY_MS);
    connect(&m_timer, &QTimer::timeout, this, &PrintService::printPending);
    m_backend = [this](const Documento& doc) { defaultBackend(doc); };
}

void PrintService::imprimir(Documento doc)
{
    m_pending = std::move(doc);
    m_timer.start(); // a pending earlier request is cancelled with its timer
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
    const Documento doc = *m_pending;
    m_backend(doc);
    // Printed or cancelled: the document is dropped either way.
    m_pending.reset();
    emit printingEnded();
}

void PrintService::preparePreview(QPrintPreviewDialog& preview, const Documento& doc)
{
    preview.setWindowTitle(QStringLiteral("Imprimir · ") + doc.titulo);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&doc](QPrinter* target) { DocumentPainter(doc).print(*target); });
    auto* bar = preview.findChild<QToolBar*>();
    if (!bar) return;
    // First in the tool bar, where no narrow window folds it away behind "»".
    auto* pdf = new QAction(QStringLiteral("Guardar PDF"), bar);
    pdf->setObjectName(QStringLiteral("guardarPdfAction"));
    QAction* first = bar->actions().value(0);
    bar->insertAction(first, pdf);
    bar->insertSeparator(first);
    connect(
        pdf, &QAction::triggered, &preview, [&preview, &doc] {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Guardar PDF"),
                                                              dir + QStringLiteral("/KELU-") + doc.titulo +
                                                                  QStringLiteral(".pdf"),
                                                              QStringLiteral("PDF (*.pdf)"));
            if (!path.isEmpty())
                DocumentPainter(doc).writePdf(path);
        });

    // Wide enough for the whole tool bar (Qt's default cuts it and the zoom box), and tall enough
    // for a good part of a receipt, within the screen.
    const QMargins m = preview.layout() ? preview.layout()->contentsMargins() : QMargins();
    QSize want(std::max(PREVIEW_MIN_WIDTH, bar->sizeHint().width() + m.left() + m.right()), PREVIEW_HEIGHT);
    if (const QScreen* screen = preview.screen())
        want = want.boundedTo(screen->availableGeometry().size() * 0.9);
    preview.resize(want.expandedTo(preview.minimumSizeHint()));
}

void PrintService::defaultBackend(const Documento& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.titulo);
    QPrintPreviewDialog preview(&printer, m_dialogParent);
    preparePreview(preview, doc);
    preview.exec();
}

} // namespace kelu
