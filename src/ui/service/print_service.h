#pragma once

#include "documento.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QPrintPreviewDialog;
class QWidget;

namespace kelu {

// The one print service: one pending document, laid out, then the print dialog 80 ms later; a
// second request within those 80 ms replaces the first, which is never printed.
class PrintService : public QObject
{
    Q_OBJECT
public:
    static constexpr int DELAY_MS = 80;
    // What printing does with the document; the default shows a print preview from which the
    // system print dialog and a PDF export are one click away. It returns when printing ended.
    using Backend = std::function<void(const Documento&)>;

    PrintService(std::function<Perfil()> perfil, std::function<double()> bcv, QWidget* dialogParent,
                 QObject* parent = nullptr);

    void imprimir(Documento doc);
    void imprimirRecibo(const ReciboVentaData& data);
    void imprimirComanda(const ComandaData& data);
    void imprimirCierre(const CierreData& data);
    void imprimirBalance(const BalanceData& data);

    bool hasPending() const { return m_pending.has_value(); }
    void setBackend(Backend backend) { m_backend = std::move(backend); }

    // The default backend's preview of doc, ready to be shown; doc must outlive it.
    static void preparePreview(QPrintPreviewDialog& preview, const Documento& doc);

signals:
    void printingEnded();

private:
    void printPending();
    void defaultBackend(const Documento& doc);
    std::function<Perfil()> m_perfil;
    std::function<double()> m_bcv;
    QWidget* m_dialogParent;
    Backend m_backend;
    std::optional<Documento> m_pending;
    QTimer m_timer;
};

} // namespace kelu
