#pragma once

#include "impresoras_state.h"
#include "ui/frame/widgets.h"

#include <QMap>
#include <functional>

class QComboBox;
class QLineEdit;

namespace kelu {

class AppData;
class Toggle;

// "Impresoras": where each kind of document prints, the bar's categories, the drawer, copies and
// the two automatic prints. Every change is stored at once, as on the rest of the page.
class ImpresorasCard : public Card
{
    Q_OBJECT
  public:
    // "Imprimir prueba": the role and its destination as the fields show it.
    using Probar = std::function<void(Rol, const Destino&)>;
    ImpresorasCard(AppData& data, bool narrow, Probar probar, QWidget* parent = nullptr);

    // The system's printers, asked for off the screen's thread when the section is built and filled
    // in when the answer comes; tests and screenshots give their own list.
    using Lister = std::function<QStringList()>;
    static void setPrinterLister(Lister lister);

    const ImpresorasState& state() const { return m_state; }

  private:
    struct RolWidgets
    {
        QComboBox* combo = nullptr;
        QWidget* red = nullptr;
        QLineEdit* host = nullptr;
        QLineEdit* puerto = nullptr;
        QPushButton* mm80 = nullptr;
        QPushButton* mm58 = nullptr;
        QLabel* error = nullptr;
        QLabel* modo = nullptr;
        QPushButton* prueba = nullptr;
    };
    QWidget* rolBlock(Rol rol, bool narrow);
    QWidget* rutas(bool narrow);
    QWidget* opciones();
    void fillCombo(QComboBox* combo);
    void leerSistema();
    void guardar(bool changed);
    void refreshRol(Rol rol);
    void refreshOpciones();

    AppData& m_data;
    Probar m_probar;
    ImpresorasState m_state;
    QMap<Rol, RolWidgets> m_roles;
    QMap<QString, std::pair<QPushButton*, QPushButton*>> m_rutas; // category → Cocina, Barra
    Toggle* m_gaveta = nullptr;
    Toggle* m_recibo = nullptr;
    Toggle* m_cocina = nullptr;
    QList<QPushButton*> m_copias;
};

} // namespace kelu
