/*
 * Routes the till's printed documents either straight to a configured printer or to a
 * print-preview dialog, and holds those that fail for the cashier to retry. Direct sends go
 * through lazily created network (ESC/POS bytes) or system printer objects. Each job stays in
 * m_enCurso, keyed by its via and job id, until that printer's sent signal reports back; failures
 * move to m_retenidos, whose first entry the notice shows. Documents with no direct printer wait
 * in m_pending while a single-shot timer runs. printPending then hands them to the backends, which
 * open the preview with its "Guardar PDF" action.
 */
#include "ui/print/print_service.h"

#include "print/escpos_logo.h"
#include "print/network_printer.h"
#include "ui/frame/overlay.h"
#include "ui/frame/widgets.h"
#include "ui/print/aviso_impresion.h"
#include "ui/print/document_painter.h"
#include "ui/print/menu_painter.h"
#include "ui/print/system_printer.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <algorithm>

namespace kelu {

namespace {
constexpr int PREVIEW_MIN_WIDTH = 760;
constexpr int PREVIEW_HEIGHT = 820;
constexpr int NOTICE_MS = 2800;

// A function-local static holds one path that the next "Guardar PDF" uses instead of the file
// dialog; the path is cleared as soon as it is taken.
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
    // The timer is single-shot and restarted on each request, so only the last request in a burst
    // reaches printPending, one delay after it arrives.
    m_timer.setSingleShot(true);
    m_timer.setInterval(DELAY_MS);
    connect(&m_timer, &QTimer::timeout, this, &PrintService::printPending);
    // The backends are held as members, so printPending reaches the dialogs through them rather
    // than calling the defaults directly.
    m_backend = [this](const Documento& doc) { defaultBackend(doc); };
    m_menuBackend = [this](const MenuImprimible& doc) { defaultMenuBackend(doc); };
}

PrintService::~PrintService()
{
    // The printers' threads end here, after the document each is on (a network one gives up
    // soon); their last answers find no one. The notice goes with us.
    if (m_red) m_red->disconnect(this);
    if (m_sistema) m_sistema->disconnect(this);
    m_red.reset();
    m_sistema.reset();
    delete m_aviso.data();
}

NetworkPrinter& PrintService::red()
{
    // Created on first use. The sent connection is made once, here, and tags each answer with its
    // via so enviado can find the job.
    if (!m_red) {
        m_red = std::make_unique<NetworkPrinter>();
        connect(m_red.get(), &NetworkPrinter::sent, this,
                [this](quint64 job, const QString& reason) { enviado(Via::red, job, reason); });
    }
    return *m_red;
}

SystemPrinter& PrintService::sistema()
{
    if (!m_sistema) {
        m_sistema = std::make_unique<SystemPrinter>();
        connect(m_sistema.get(), &SystemPrinter::sent, this,
                [this](quint64 job, const QString& reason) { enviado(Via::sistema, job, reason); });
    }
    return *m_sistema;
}

void PrintService::imprimir(Documento doc)
{
    preguntar({{std::move(doc)}});
}

void PrintService::preguntar(QList<Pedido> docs)
{
    // A charge's automatic prints (its tickets, then its receipt) ask together; any other request
    // replaces what is pending.
    if (m_juntar && m_timer.isActive() && m_pending && std::holds_alternative<QList<Pedido>>(*m_pending))
        std::get<QList<Pedido>>(*m_pending) += std::move(docs);
    else
        m_pending = std::move(docs);
    m_timer.start(); // a pending earlier request is cancelled with its timer
}

void PrintService::imprimir(MenuImprimible doc)
{
    m_pending = std::move(doc);
    m_timer.start();
}

void PrintService::imprimirRecibo(const ReciboVentaData& data)
{
    Envio e;
    e.rol = Rol::recibos;
    e.doc = reciboVenta(data, m_perfil(), m_bcv());
    // Only a paid receipt gets the configured copies; any other prints once.
    e.copias = data.pagado ? cfg().copias : 1;
    imprimirComo(std::move(e));
}

void PrintService::imprimirComanda(const ComandaData& data)
{
    QList<Pedido> dialogo;
    // Each role's part goes to that role's printer. Parts whose role asks are collected and queued
    // as one request, so they reach the dialog together.
    for (auto& [rol, parte] : repartirComanda(data, cfg())) {
        Envio e;
        e.rol = rol;
        e.doc = comandaCocina(parte);
        if (!enviar(e)) dialogo.append({std::move(*e.doc)});
    }
    if (!dialogo.isEmpty()) preguntar(std::move(dialogo));
}

void PrintService::imprimirCierre(const CierreData& data)
{
    Envio e;
    e.rol = Rol::reportes;
    e.doc = reciboCierre(data, m_perfil());
    imprimirComo(std::move(e));
}

void PrintService::imprimirBalance(const BalanceData& data)
{
    Envio e;
    e.rol = Rol::reportes;
    e.doc = reciboBalance(data, m_perfil());
    imprimirComo(std::move(e));
}

void PrintService::imprimirEn(Rol rol, const Destino& destino, Documento doc)
{
    Envio e;
    e.rol = rol;
    e.destino = destino;
    e.doc = std::move(doc);
    imprimirComo(std::move(e));
}

void PrintService::imprimirComo(Envio e)
{
    // This falls back to the dialog only when there is a document; a lone drawer pulse whose role
    // asks is dropped.
    if (!enviar(e) && e.doc) preguntar({{std::move(*e.doc), e.copias}});
}

void PrintService::alCobrar(const ReciboVentaData& recibo)
{
    // Sets m_juntar for the length of this call and restores the previous value on return, so the
    // requests made inside the call join.
    const QScopedValueRollback juntos(m_juntar, true);
    const ImpresorasCfg c = cfg();
    // The pulse goes through a thermal printer's own connector; no other printer has one.
    const bool gaveta =
        c.abrirGaveta && recibo.method == QLatin1String("efectivo") && c.recibos.tipo == Destino::Tipo::red;
    Envio e;
    e.rol = Rol::recibos;
    e.gaveta = gaveta;
    // With the receipt turned off, a cash charge can still send the pulse alone. With neither a
    // receipt nor a pulse, nothing is sent.
    if (c.reciboAlCobrar) {
        e.doc = reciboVenta(recibo, m_perfil(), m_bcv());
        e.copias = recibo.pagado ? c.copias : 1;
    }
    if (e.doc || e.gaveta) imprimirComo(std::move(e));
}

void PrintService::alAgregar(const ComandaData& comanda)
{
    const QScopedValueRollback juntos(m_juntar, true);
    if (cfg().cocinaAlAgregar && !comanda.items.isEmpty()) imprimirComanda(comanda);
}

std::function<void(bool)> PrintService::trasCobro(std::optional<ComandaData> comanda,
                                                  std::optional<ReciboVentaData> recibo,
                                                  std::function<void(bool)> then)
{
    // The QPointer lets the returned callback outlive the service: the prints are skipped if the
    // service is gone, but then is always called with the result. Tickets go before the receipt so
    // both can join one dialog request.
    return [self = QPointer<PrintService>(this), comanda = std::move(comanda), recibo = std::move(recibo),
            then = std::move(then)](bool ok) {
        if (ok && self) {
            if (comanda) self->alAgregar(*comanda);
            if (recibo) self->alCobrar(*recibo);
        }
        then(ok);
    };
}

bool PrintService::enviar(Envio e)
{
    // An explicit destination overrides the role's configured one, which is how elegirOtra sends
    // to another printer.
    const Destino d = e.destino ? *e.destino : cfg().destino(e.rol);
    switch (d.tipo) {
    // false tells the caller to fall back to the dialog. true means the document was sent or
    // deliberately dropped.
    case Destino::Tipo::preguntar:
        return false;
    case Destino::Tipo::red: {
        // The logo is converted for the destination's paper width, and is empty for a pulse-only
        // send.
        const QByteArray logo = e.doc ? logoEscPos(e.doc->logo, d.papel) : QByteArray();
        const quint64 job = red().send(d.host, static_cast<quint16>(d.puerto), bytesEscPos(e, d.papel, logo));
        // The send is kept until the printer answers, so a failure can be offered again with its
        // copies and pulse.
        m_enCurso.emplace(std::pair(Via::red, job), std::move(e));
        return true;
    }
    case Destino::Tipo::sistema: {
        // The drawer has no way through a system printer: its pulse alone goes nowhere.
        if (!e.doc) return true;
        const quint64 job = sistema().send(d.impresora, *e.doc, e.copias);
        m_enCurso.emplace(std::pair(Via::sistema, job), std::move(e));
        return true;
    }
    }
    return false;
}

void PrintService::enviado(Via via, quint64 job, const QString& reason)
{
    auto it = m_enCurso.find({via, job});
    // An answer with no recorded job is ignored.
    if (it == m_enCurso.end()) return;
    Envio e = std::move(it->second);
    m_enCurso.erase(it);
    // An empty reason means the printer took the job, so the record is simply dropped.
    if (reason.isEmpty()) return;
    // Failures are appended, so they are handled oldest first, and a retry that fails again goes
    // behind the others.
    m_retenidos.append({std::move(e), reason});
    mostrarAviso();
}

void PrintService::mostrarAviso()
{
    if (m_retenidos.isEmpty()) {
        // Kept for the next failure; the window deletes it with its other children.
        if (m_aviso) m_aviso->hide();
        return;
    }
    if (!m_aviso) {
        m_aviso = new AvisoImpresion(m_dialogParent);
        connect(m_aviso, &AvisoImpresion::reintentar, this, &PrintService::reintentar);
        connect(m_aviso, &AvisoImpresion::elegirOtra, this, &PrintService::elegirOtra);
        connect(m_aviso, &AvisoImpresion::descartar, this, &PrintService::descartar);
    }
    const Retenido& r = m_retenidos.first();
    // Saved so that the index elegirOtra receives matches the list shown; a pulse-only send is
    // offered no other printers.
    m_otras = r.envio.doc ? otrasRed(r.envio) : QList<Destino>();
    QStringList otras;
    for (const Destino& d : m_otras) {
        // Named by the first role that prints there.
        for (const Rol rol : {Rol::recibos, Rol::cocina, Rol::barra, Rol::reportes}) {
            const Destino de = cfg().destino(rol);
            if (de.tipo == Destino::Tipo::red && de.host.trimmed() == d.host.trimmed() &&
                de.puerto == d.puerto) {
                otras << rolNombre(rol) + QStringLiteral(" · ") + d.host.trimmed() + QLatin1Char(':') +
                             QString::number(d.puerto);
                break;
            }
        }
    }
    // The count passed is how many wait behind the one shown: with three held, it is 2.
    m_aviso->mostrar(textoFallo(r.envio, r.reason), static_cast<int>(m_retenidos.size()) - 1,
                     r.envio.doc.has_value(), otras);
}

QList<Destino> PrintService::otrasRed(const Envio& e) const
{
    const ImpresorasCfg c = cfg();
    const Destino fue = e.destino ? *e.destino : c.destino(e.rol);
    // Two destinations are the same printer only when both are network ones with equal trimmed
    // host and equal port.
    const auto misma = [](const Destino& a, const Destino& b) {
        return a.tipo == Destino::Tipo::red && b.tipo == Destino::Tipo::red &&
               a.host.trimmed() == b.host.trimmed() && a.puerto == b.puerto;
    };
    QList<Destino> out;
    // For example, with receipts and kitchen on one printer and bar on another, a failed receipt
    // skips kitchen as the same printer and offers only bar.
    for (const Rol rol : {Rol::recibos, Rol::cocina, Rol::barra, Rol::reportes}) {
        const Destino d = c.destino(rol);
        if (d.tipo != Destino::Tipo::red || misma(d, fue) ||
            std::any_of(out.begin(), out.end(), [&](const Destino& o) { return misma(o, d); }))
            continue;
        out << d;
    }
    return out;
}

void PrintService::reintentar()
{
    if (m_retenidos.isEmpty()) return;
    // Where the role prints now: a role set back to asking shows the dialog; only the drawer's
    // pulse has nowhere else to go.
    imprimirComo(m_retenidos.takeFirst().envio);
    mostrarAviso();
}

void PrintService::elegirOtra(int otra)
{
    if (m_retenidos.isEmpty()) return;
    // Copied before mostrarAviso, which recomputes m_otras for the next held send.
    const QList<Destino> otras = m_otras;
    Envio e = m_retenidos.takeFirst().envio;
    mostrarAviso();
    // A pulse-only send has no document for the dialog, so here it is simply dropped.
    if (!e.doc) return;
    // -1, or any index outside the list shown, falls through to the dialog.
    if (otra >= 0 && otra < otras.size()) {
        // Another thermal printer takes the whole of it: its copies and the drawer's pulse, for a
        // drawer on that printer.
        Envio a = std::move(e);
        a.destino = otras[otra];
        enviar(std::move(a));
        return;
    }
    // The dialog's printers have no drawer: only the document goes, with its copies.
    preguntar({{std::move(*e.doc), e.copias}});
}

void PrintService::descartar()
{
    if (m_retenidos.isEmpty()) return;
    m_retenidos.removeFirst();
    mostrarAviso();
}

void PrintService::printPending()
{
    if (!m_pending) return;
    // Taken as a copy, because each backend runs a modal dialog whose event loop lets new requests
    // reassign m_pending while this list is walked.
    const auto pending = *m_pending;
    if (const auto* docs = std::get_if<QList<Pedido>>(&pending))
        for (const auto& p : *docs) {
            // Copies are clamped to 1..COPIAS_MAX for each document and restored after it.
            // defaultBackend reads m_copias.
            const QScopedValueRollback copias(m_copias, std::clamp(p.copias, 1, ImpresorasCfg::COPIAS_MAX));
            m_backend(p.doc);
        }
    else
        m_menuBackend(std::get<MenuImprimible>(pending));
    // Printed or cancelled: the document is dropped either way.
    m_pending.reset();
    emit printingEnded();
}

namespace {
// Where "Guardar PDF" went, or that it could not be written, over the preview for a moment.
void pdfNotice(QWidget* over, const QString& path, bool written)
{
    const FileNotice n = fileNotice(over, QStringLiteral("pdfNotice"), NOTICE_MS, written);
    setPathText(n.text, written ? QStringLiteral("PDF guardado en ") : QStringLiteral("No se pudo guardar el PDF en "),
                path, std::max(200, over->width() - 120));
    n.pill->place();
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
    // With an empty tool bar, value(0) is null and both inserts append.
    QAction* first = bar->actions().value(0);
    bar->insertAction(first, action);
    bar->insertSeparator(first);
    QObject::connect(action, &QAction::triggered, &preview, [&preview, titulo, pdf] {
        QString path;
        // A path set with setNextPdfPath replaces the file dialog, once.
        if (nextPdfPath()) {
            path = *nextPdfPath();
            nextPdfPath().reset();
        } else {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString suggested = dir + QStringLiteral("/KELU-") + titulo + QStringLiteral(".pdf");
            path = QFileDialog::getSaveFileName(&preview, QStringLiteral("Guardar PDF"), suggested,
                                                QStringLiteral("PDF (*.pdf)"));
        }
        // An empty path means the save dialog was cancelled, so nothing is written.
        if (path.isEmpty()) return;
        // The preview's current paper is passed on. The menu lays out on that paper, while the
        // receipt ignores it and keeps its own size.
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
    // Bounded to 90% of the screen, but never below the dialog's minimum size, which is applied
    // last.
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
        preview, doc.titulo, [&doc](QPagedPaintDevice& d) { MenuPainter::print(doc, d); },
        [&doc](const QString& path, const QPageLayout& paper) {
            return MenuPainter::writePdf(doc, path, paper);
        });
}

void PrintService::defaultBackend(const Documento& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.titulo);
    // The clamped copy count set by printPending applies to the receipt dialog; the menu dialog
    // keeps the printer's default.
    printer.setCopyCount(m_copias);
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
