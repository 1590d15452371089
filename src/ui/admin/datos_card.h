#pragma once

#include "datos_state.h"
#include "ui/frame/widgets.h"

#include <optional>

class QLineEdit;

namespace kelu {

// "Datos compartidos": whether this terminal keeps its data on this machine or on the restaurant's
// PostgreSQL server, written to kelu.ini for the next start. Read again from the file each time the
// card is shown.
class DatosCard : public Card
{
    Q_OBJECT
  public:
    DatosCard(const QString& iniPath, bool narrow, QWidget* parent = nullptr);

    const DatosState& state() const { return m_state; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void probar(std::optional<QString> conexion);
    void refresh();

    DatosState m_state;
    QPushButton* m_solo;
    QPushButton* m_servidor;
    QWidget* m_campos;
    QLineEdit* m_conexion;
    QPushButton* m_probar;
    QPushButton* m_guardar;
    QLabel* m_linea;
};

} // namespace kelu
