#pragma once

#include "menu_state.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace kelu {

class AppData;
class OwnerLock;
class PlatoModal;

// The menu screen: dishes by category with availability, price and, for the owner, cost and
// profit; create, edit and delete dishes.
class Menu : public QWidget
{
    Q_OBJECT
public:
    // overlayHost is the widget the dialogs are drawn over.
    Menu(AppData& data, OwnerLock& lock, QWidget* overlayHost, QWidget* parent = nullptr);

    MenuState& state() { return m_state; }
    void abrirCrear();
    void abrirEditar(const Ptr<Plato>& plato);

signals:
    void generarMenu();

public slots:
    // Another terminal changed these keys: the dishes and their availability follow. An open
    // editor keeps what it holds.
    void datosCambiados(const QStringList& claves);

private:
    void rebuild();
    void rebuildLater();
    void openEditor(Ptr<Plato> editando);

    AppData& m_data;
    OwnerLock& m_lock;
    QWidget* m_overlayHost;
    QPointer<PlatoModal> m_editor; // at most one open
    MenuState m_state;
    QTimer m_savedTimer;
    QWidget* m_buttons = nullptr;
    QVBoxLayout* m_sectionsBox = nullptr;
    QWidget* m_sections = nullptr;
};

} // namespace kelu
