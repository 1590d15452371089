#pragma once

#include "datos_state.h"
#include "ui/frame/app_data.h"
#include "ui/frame/widgets.h"

#include <optional>

class QLineEdit;

namespace kelu {

class Persistence;

// "Datos compartidos": whether this terminal keeps its data on this machine or on the restaurant's
// PostgreSQL server, written to kelu.ini for the next start. Read again from the file each time the
// card is shown.
class DatosCard : public Card
{
    Q_OBJECT
  public:
    DatosCard(const QString& iniPath, bool narrow, QWidget* parent = nullptr);

    const DatosState& state() const { return m_state; }
    // What depends on where this terminal runs now: on the shared database, whether it keeps the
    // automatic copies; on this machine's data, taking them to the server.
    void conectar(AppData& data, Persistence& persistence);

  signals:
    // This machine's data is now on the server and kelu.ini names it.
    void mudado();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void probar(std::optional<QString> conexion);
    void refresh();
    void refreshCompartido();
    void llevar();
    AppData::GuardaCopias esteEquipoGuarda() const;

    DatosState m_state;
    QPushButton* m_solo;
    QPushButton* m_servidor;
    QWidget* m_campos;
    QLineEdit* m_conexion;
    QPushButton* m_probar;
    QPushButton* m_guardar;
    QLabel* m_linea;
    AppData* m_data = nullptr;
    Persistence* m_persistence = nullptr;
    QWidget* m_copias = nullptr;
    QPushButton* m_guarda = nullptr;
    QLabel* m_copiasLinea = nullptr;
    QPushButton* m_llevar = nullptr;
    QLabel* m_llevarLinea = nullptr;
    bool m_llevando = false;
};

} // namespace kelu
