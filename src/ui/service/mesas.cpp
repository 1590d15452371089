#include "mesas.h"

#include "cierre_mesa.h"
#include "mesa_grid.h"
#include "ui/frame/app_data.h"
#include "ui/frame/widgets.h"

#include <QVBoxLayout>

namespace kelu {

Mesas::Mesas(AppData& data, PrintService& print, TomarComanda tomar, bool narrow, QWidget* overlayHost,
             QWidget* parent)
    : QWidget(parent), m_data(data), m_print(print), m_narrow(narrow), m_overlayHost(overlayHost)
{
    setObjectName(QStringLiteral("mesasScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(18);
    box->addWidget(new H(QStringLiteral("🍽️ Mesas"),
                         QStringLiteral("Cada mesa acumula sus comandas. Cuando el cliente pida la cuenta, "
                                        "ciérrala para ver el total con IVA y servicio, y cobrar."),
                         this));
    m_grid = new MesaGrid(this);
    m_grid->setMesas(m_data.mesas.value());
    m_grid->setVisible(!m_data.mesas.value().empty());
    box->addWidget(m_grid);
    box->addStretch();
    connect(m_grid, &MesaGrid::tomarComanda, this, [tomar = std::move(tomar)](const Ptr<Mesa>& m) { tomar(m); });
    connect(m_grid, &MesaGrid::abrirCierre, this, &Mesas::abrirCierre);
    // A charge refused because the table changed elsewhere: the table is back as the server has it.
    connect(&m_data, &AppData::mesaCambiada, this, [this] { datosCambiados({m_data.mesas.key()}); });
}

void Mesas::datosCambiados(const QStringList& claves)
{
    if (!claves.contains(m_data.mesas.key()))
        return;
    m_grid->setMesas(m_data.mesas.value());
    m_grid->setVisible(!m_data.mesas.value().empty());
}

void Mesas::abrirCierre(std::int64_t mesaId)
{
    if (m_cierre && !m_cierre->closing()) {
        m_cierre->raise();
        return;
    }
    // The dialog goes with this screen (the frame closes it), so what it stores lands in the
    // frame's lists of the moment, and the map shows it at once.
    m_cierre = new CierreMesa(m_data, m_print, mesaId, m_narrow, m_overlayHost);
    connect(m_cierre, &CierreMesa::changed, this, [this] { m_grid->setMesas(m_data.mesas.value()); });
}

} // namespace kelu
