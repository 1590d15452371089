#pragma once

#include "overlay.h"
#include "owner_lock.h"

#include <QLineEdit>
#include <QWidget>
#include <functional>

class QLabel;

namespace kelu {

struct PinCardTexts
{
    QString title = QStringLiteral("Zona protegida");
    QString sub = QStringLiteral("Esta sección es solo para el dueño o encargado. Ingresa el PIN.");
    QString button = QStringLiteral("Entrar");
};

// The PIN card: entry mode, or creation mode while the default PIN is in force.
class PinCard : public QWidget
{
    Q_OBJECT
public:
    PinCard(PinCardState::Mode mode, OwnerLock& lock, const PinCardTexts& texts = {}, QWidget* parent = nullptr);

    const PinCardState& state() const { return m_state; }

signals:
    void success();

private:
    void submit();
    void refresh();
    PinCardState m_state;
    QLineEdit* m_pin = nullptr;
    QLineEdit* m_repeat = nullptr;
    QLabel* m_message = nullptr;
};

// A masked PIN field; pair it with a state that decides what it keeps (digits only for a new
// PIN, any 6 characters for the entry field).
QLineEdit* pinField(const QString& placeholder, QWidget* parent);

// QLineEdit hides the placeholder of a centred field while it has focus (the cursor sits over
// it); the PIN field is centred and has focus as soon as its dialog opens, so it draws it itself.
class PinField : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The PIN card in a dialog over the screen; Cancelar or a click outside closes it.
class PinModal : public Overlay
{
    Q_OBJECT
public:
    PinModal(OwnerLock& lock, QWidget* over, const QString& title = QStringLiteral("Ver costos y ganancias"),
             const QString& sub = QStringLiteral("Ingresa el PIN del dueño para mostrar estos datos."));

signals:
    void success();
};

// The change-PIN form of the administrator screen.
class CambiarPin : public QWidget
{
    Q_OBJECT
public:
    explicit CambiarPin(OwnerLock& lock, QWidget* parent = nullptr);

private:
    void refresh();
    CambiarPinState m_state;
    QLabel* m_warning;
    QLineEdit* m_nueva;
    QLineEdit* m_repetir;
    QLabel* m_message;
};

} // namespace kelu
