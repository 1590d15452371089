#pragma once

#include "cierre_mesa_state.h"
#include "ui/frame/guardado.h"
#include "ui/frame/overlay.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kelu {

class AppData;
class CuentaRows;
class MetodoPago;
class PrintService;
class Toggle;

// The check-out dialog of one table, over the table map: the account with returns, IVA and
// service for this bill, packaging, tip, split and payment, the printed bill and the charge.
class CierreMesa : public Overlay
{
    Q_OBJECT
public:
    enum class Vista
    {
        Cuenta, // the account holds lines
        Vacia,  // everything was returned
        Hecha,  // charged
    };

    CierreMesa(AppData& data, PrintService& print, std::int64_t mesaId, bool narrow, QWidget* over);

    CierreMesaState& state() { return m_state; }
    Vista vista() const { return m_vista; }
    CuentaRows* rows() const { return m_rows; }
    // A charge or a return the store has not yet reported on disk (or refused).
    std::optional<Guardado> guardado() const { return m_guardado; }

    // Charges the account, or stores again a charge or return the store refused.
    void cobrar();
    void devolver(std::int64_t dishId);
    void imprimirCuenta();
    void imprimirRecibo();

signals:
    // The table list was changed from here: the map shows it again.
    void changed();

public slots:
    // Every figure shown again from the state and the table as shown.
    void refresh();
    // The account and settings as the frame's lists hold them now, shown instead of the old ones.
    void actualizar();

private:
    enum class Cambio
    {
        Ninguno,
        Mesa,  // the table's account is not the one shown
        Datos, // the tax, packaging or rate are not those shown
    };
    // The table as shown: the charge and the returns are made on it alone.
    const Mesa* mesa() const;
    // The table as the frame's list holds it now.
    Ptr<Mesa> mesaAhora() const;
    void tomarDatos();
    Cambio cambio() const;
    void datosCambiados(const QStringList& claves);
    // A change elsewhere shown as a line over the account, with the button to take it, or (after
    // the dialog took it by itself) with no button.
    void avisar();
    void mostrarCambio(Cambio c, bool conBoton);
    Vista vistaActual() const;
    void build();
    // The change just handed to the store: until it is on disk the dialog shows the table as it
    // was before it, and nothing else can be changed.
    void esperar(const Ptr<Mesa>& antes, QStringList claves, bool cobro);
    void reintentar();
    void guardadoEn(bool ok);
    // Only the charge button, the warning and the lock, from where the change stands.
    void refreshGuardado();
    void mostrarHecho();
    QWidget* header(QWidget* parent);
    QWidget* cuentaMiddle(QWidget* parent);
    QWidget* cuentaBar(QWidget* parent);
    QWidget* vaciaView(QWidget* parent);
    QWidget* hechoView(QWidget* parent);

    AppData& m_data;
    PrintService& m_print;
    CierreMesaState m_state;
    bool m_narrow;
    bool m_hechoVisible = false;
    std::optional<Guardado> m_guardado;
    Ptr<Mesa> m_mostrada;  // the table as shown; while a change waits, as it was made on
    TaxCfg m_tax;          // the settings the figures shown were made with
    EmpaqueCfg m_empaque;
    double m_bcv = 0;
    bool m_mesaCambiada = false; // the charge waiting was refused: the table changed elsewhere
    QStringList m_claves;  // the lists that change went to
    bool m_esCobro = false;
    Vista m_vista = Vista::Cuenta;
    QWidget* m_card;
    QVBoxLayout* m_outer;

    // What refresh() sets; null outside the account view.
    CuentaRows* m_rows = nullptr;
    QPushButton* m_editar = nullptr;
    QLabel* m_editHint = nullptr;
    QLabel* m_subtotal = nullptr;
    QLabel* m_ivaText = nullptr;
    QLabel* m_ivaValue = nullptr;
    QLabel* m_servText = nullptr;
    QLabel* m_servValue = nullptr;
    Toggle* m_ivaToggle = nullptr;
    Toggle* m_servToggle = nullptr;
    QWidget* m_propinaRow = nullptr;
    QLabel* m_propinaValue = nullptr;
    QWidget* m_empaqueRow = nullptr;
    QLabel* m_empaqueValue = nullptr;
    QLabel* m_empSub = nullptr;
    QLabel* m_empCount = nullptr;
    QLabel* m_empNote = nullptr;
    QList<QPushButton*> m_presets;
    QLineEdit* m_propinaEdit = nullptr;
    QLabel* m_personasSub = nullptr;
    QLabel* m_personasCount = nullptr;
    MetodoPago* m_metodos = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_bs = nullptr;
    QLabel* m_porPersona = nullptr;
    QPushButton* m_cobrar = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_noGuardado = nullptr;
    QWidget* m_cambio = nullptr; // the line about a change elsewhere, in the header
    QLabel* m_cambioText = nullptr;
    QPushButton* m_actualizar = nullptr;
};

} // namespace kelu
