#pragma once

#include "compras_state.h"
#include "ui/frame/guardado.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kelu {

class AppData;
class ComprasRecientes;

// The purchases screen: an operating expense or an ingredient purchase, and the newest twelve.
class Compras : public QWidget
{
    Q_OBJECT
public:
    // toastHost is the widget the confirmation pill is drawn over.
    Compras(AppData& data, bool narrow, QWidget* toastHost, QWidget* parent = nullptr);

    ComprasState& state() { return m_state; }
    // The two saves, as their buttons run them; after a refusal, either stores the refused
    // purchase again.
    void guardarFunc();
    void guardarIng();
    // A purchase the store has not yet reported on disk (or refused).
    std::optional<Guardado> guardado() const { return m_guardado; }
    // After the state was changed from outside: the form built again from it.
    void rebuild();

public slots:
    // Another terminal changed these keys: the newest purchases follow; the form being typed
    // stays, and takes the new ingredients once its purchase is stored.
    void datosCambiados(const QStringList& claves);

private:
    void buildFuncForm(QVBoxLayout* box, QWidget* parent);
    void buildIngForm(QVBoxLayout* box, QWidget* parent);
    QWidget* methodChooser(QWidget* parent);
    void refresh();
    void showRecientes();
    void showToast();
    // Until the purchase is on disk the form stays as typed, locked; it is cleared and the toast
    // shown only then.
    void esperar(ComprasState guardado, QStringList claves);
    void guardadoEn(bool ok);
    bool reintentar();

    AppData& m_data;
    ComprasState m_state;
    Lista<Ingrediente> m_ings; // the list the picker was built on
    QWidget* m_toastHost;
    bool m_narrow;
    QWidget* m_form = nullptr;
    QVBoxLayout* m_formBox = nullptr;
    QList<QPushButton*> m_kinds;
    QList<QPushButton*> m_methods;
    QPushButton* m_save = nullptr;
    QLabel* m_noGuardado = nullptr;
    QLabel* m_costLine = nullptr;
    QLabel* m_qtyCaption = nullptr;
    ComprasRecientes* m_recientes = nullptr;
    QLabel* m_empty = nullptr;
    std::optional<Guardado> m_guardado;
    std::optional<ComprasState> m_despues; // the form once the waiting purchase is on disk
    QStringList m_claves;
};

} // namespace kelu
