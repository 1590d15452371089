#pragma once

#include "print/documento.h"
#include "print/envio.h"
#include "print/impresoras.h"
#include "print/menu_imprimible.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

class QPrintPreviewDialog;
class QWidget;

namespace kelu {

class AvisoImpresion;
class NetworkPrinter;
class SystemPrinter;

// The one print service. Each document goes where the printers' settings send its role. A role
// that asks each time has one pending document, laid out, then the print dialog 80 ms later; a
// second request within those 80 ms replaces the first, which is never printed. A role with a
// printer of its own prints with no dialog, on a worker thread; a document its printer did not
// take waits, with a notice over the window, until it is printed, sent to the dialog or dismissed.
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
    ~PrintService() override;

    // The printers' settings, read at each print: a change applies from the next document. Until
    // given, every role asks each time.
    void setImpresoras(std::function<ImpresorasCfg()> cfg) { m_cfg = std::move(cfg); }

    // The document as given, through the print dialog.
    void imprimir(Documento doc);
    // The printable menu, on the printer's pages rather than the receipt column; pending like a
    // receipt.
    void imprimir(MenuImprimible doc);
    void imprimirRecibo(const ReciboVentaData& data);
    void imprimirComanda(const ComandaData& data);
    void imprimirCierre(const CierreData& data);
    void imprimirBalance(const BalanceData& data);
    // Prints doc on the destination given (not the stored one), with the failure notice naming the role.
    void imprimirEn(Rol rol, const Destino& destino, Documento doc);

    // A charge on disk: its receipt when the settings print it on charging, and the drawer's
    // pulse for cash when they open it.
    void alCobrar(const ReciboVentaData& recibo);
    // Lines just added to a table, or an order charged at once: their kitchen and bar tickets when
    // the settings send them on adding.
    void alAgregar(const ComandaData& comanda);
    // The store's answer for a charge: once it is on disk, its tickets and receipt go as above,
    // even when the screen that charged is gone by then; then `then` has the answer.
    std::function<void(bool)> trasCobro(std::optional<ComandaData> comanda,
                                        std::optional<ReciboVentaData> recibo,
                                        std::function<void(bool)> then);

    bool hasPending() const { return m_pending.has_value(); }
    // The copies asked for the document the backend is printing now; the dialog starts with them.
    int copias() const { return m_copias; }
    // Documents on their way to a printer, and those a printer did not take.
    bool enviando() const { return !m_enCurso.empty(); }
    int retenidos() const { return static_cast<int>(m_retenidos.size()); }
    // The network printers' sender (its timeouts are a test's seam), and the system's.
    NetworkPrinter& red();
    SystemPrinter& sistema();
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
    struct Retenido
    {
        Envio envio;
        QString reason;
    };
    struct Pedido
    {
        Documento doc;
        int copias = 1;
    };
    ImpresorasCfg cfg() const { return m_cfg ? m_cfg() : ImpresorasCfg{}; }
    // One request's documents through the dialog, one after another.
    void preguntar(QList<Pedido> docs);
    // To the role's printer (or the one given); true when it went there, false when the role asks.
    bool enviar(Envio e);
    // Sent, or else through the dialog.
    void imprimirComo(Envio e);
    // A printer's answer for the job it was given.
    enum class Via { red, sistema };
    void enviado(Via via, quint64 job, const QString& reason);
    void mostrarAviso();
    void reintentar();
    void elegirOtra(int otra);
    // The network printers other than the one e went to, for "Elegir otra".
    QList<Destino> otrasRed(const Envio& e) const;
    void descartar();
    void printPending();
    void defaultBackend(const Documento& doc);
    void defaultMenuBackend(const MenuImprimible& doc);
    std::function<Perfil()> m_perfil;
    std::function<double()> m_bcv;
    std::function<ImpresorasCfg()> m_cfg;
    QWidget* m_dialogParent;
    Backend m_backend;
    MenuBackend m_menuBackend;
    std::optional<std::variant<QList<Pedido>, MenuImprimible>> m_pending;
    int m_copias = 1;
    QTimer m_timer;
    bool m_juntar = false; // while one charge's automatic prints are made: they ask together
    std::unique_ptr<NetworkPrinter> m_red;
    std::unique_ptr<SystemPrinter> m_sistema;
    std::map<std::pair<Via, quint64>, Envio> m_enCurso; // by the printer and its job
    QList<Retenido> m_retenidos;                        // oldest first; the notice shows the first
    QList<Destino> m_otras;                             // offered for the first
    QPointer<AvisoImpresion> m_aviso;
};

} // namespace kelu
