#include "print_service.h"

#include "document_painter.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

namespace kelu {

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

void PrintService::defaultBackend(const Documento& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.titulo);
    QPrintPreviewDialog preview(&printer, m_dialogParent);
    preview.setWindowTitle(QStringLiteral("Imprimir · ") + doc.titulo);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&doc](QPrinter* target) { DocumentPainter(doc).print(*target); });
    if (auto* bar = preview.findChild<QToolBar*>()) {
        auto* pdf = bar->addAction(QStringLiteral("Guardar PDF"));
        connect(pdf, &QAction::triggered, &preview, [&preview, &doc] {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Guardar PDF"),
                                                              dir + QStringLiteral("/KELU-") + doc.titulo +
                                                                  QStringLiteral(".pdf"),
                                                              QStringLiteral("PDF (*.pdf)"));
            if (!path.isEmpty())
                DocumentPainter(doc).writePdf(path);
        });
    }
    preview.exec();
}

} // namespace kelu
