#pragma once

#include "print/documento.h"
#include "print/menu_imprimible.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <variant>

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
    using MenuBackend = std::function<void(const MenuImprimible&)>;

    PrintService(std::function<Perfil()> perfil, std::function<double()> bcv, QWidget* dialogParent,
                 QObject* parent = nullptr);

    void imprimir(Documento doc);
    // The printable menu, on the printer's pages rather than the receipt column; pending like a
    // receipt.
    void imprimir(MenuImprimible doc);
    void imprimirRecibo(const ReciboVentaData& data);
    void imprimirComanda(const ComandaData& data);
    void imprimirCierre(const CierreData& data);
    void imprimirBalance(const BalanceData& data);

    bool hasPending() const { return m_pending.has_value(); }
    void setBackend(Backend backend) { m_backend = std::move(backend); }
    void setMenuBackend(MenuBackend backend) { m_menuBackend = std::move(backend); }

    // The answer to the next "Guardar PDF" file chooser, given in advance (an empty path cancels).
    static void setNextPdfPath(const QString& path);

    // The default backend's preview of doc, ready to be shown; doc must outlive it.
    static void preparePreview(QPrintPreviewDialog& preview, const Documento& doc);
    static void preparePreview(QPrintPreviewDialog& preview, const MenuImprimible& doc);

signals:
    void printingEnded();

private:
    void printPending();
    void defaultBackend(const Documento& doc);
    void defaultMenuBackend(const MenuImprimible& doc);
    std::function<Perfil()> m_perfil;
    std::function<double()> m_bcv;
    QWidget* m_dialogParent;
    Backend m_backend;
    MenuBackend m_menuBackend;
    std::optional<std::variant<Documento, MenuImprimible>> m_pending;
    QTimer m_timer;
};

} // namespace kelu
