#include "owner_lock.h"

#include "pin.h"

namespace kelu {

OwnerLock::OwnerLock(std::function<QString()> storedPin, std::function<void(const QString&)> writePin,
                     QObject* parent)
    : QObject(parent), m_stored(std::move(storedPin)), m_write(std::move(writePin))
{
}

bool OwnerLock::defaultInForce() const
{
    return pin::defaultInForce(m_stored(), defaultPin());
}

bool OwnerLock::tryUnlock(const QString& typed)
{
    const QString stored = m_stored();
    if (!pin::check(stored, typed, defaultPin()))
        return false;
    if (pin::isClear(stored))
        m_write(pin::hashed(typed));
    open();
    return true;
}

void OwnerLock::cambiarPin(const QString& nuevo)
{
    m_write(pin::hashed(nuevo));
}

void OwnerLock::open()
{
    if (m_unlocked)
        return;
    m_unlocked = true;
    emit changed(true);
}

void OwnerLock::bloquear()
{
    m_unlocked = false;
    emit changed(false);
}

void PinCardState::typePin(const QString& text)
{
    m_pin = pin::digitsOnly(text);
    m_message.clear();
}

void PinCardState::typeRepeat(const QString& text)
{
    m_repeat = pin::digitsOnly(text);
    m_message.clear();
}

bool PinCardState::submit()
{
    if (m_mode == Mode::Entry) {
        if (m_lock.tryUnlock(m_pin))
            return true;
        m_message = QStringLiteral("PIN incorrecto");
        m_pin.clear();
        return false;
    }
    switch (pin::validateNew(m_pin, defaultPin())) {
    case pin::NewPinError::Length:
        m_message = QStringLiteral("La clave debe tener de 4 a 6 números.");
        return false;
    case pin::NewPinError::Obvious:
        m_message = QStringLiteral("Elige una clave menos obvia (no ") + defaultPin() +
                    QStringLiteral(", 0000 ni números repetidos).");
        return false;
    case pin::NewPinError::None:
        break;
    }
    if (m_repeat != m_pin) {
        m_message = QStringLiteral("Las dos claves no coinciden.");
        return false;
    }
    m_lock.cambiarPin(m_pin);
    m_lock.open();
    return true;
}

QString CambiarPinState::defaultWarning() const
{
    return QStringLiteral("⚠️ Estás usando la clave por defecto (") + defaultPin() +
           QStringLiteral("). Cámbiala ahora para proteger tus datos.");
}

void CambiarPinState::typeNueva(const QString& text)
{
    m_nueva = pin::digitsOnly(text);
    m_message.clear();
}

void CambiarPinState::typeRepetir(const QString& text)
{
    m_repetir = pin::digitsOnly(text);
    m_message.clear();
}

bool CambiarPinState::guardar()
{
    m_ok = false;
    switch (pin::validateNew(m_nueva, defaultPin())) {
    case pin::NewPinError::Length:
        m_message = QStringLiteral("La clave debe tener de 4 a 6 números.");
        return false;
    case pin::NewPinError::Obvious:
        m_message = QStringLiteral("Esa clave es muy fácil de adivinar. Evita ") + defaultPin() +
                    QStringLiteral(", 0000 o números repetidos.");
        return false;
    case pin::NewPinError::None:
        break;
    }
    if (m_repetir != m_nueva) {
        m_message = QStringLiteral("Las dos claves no coinciden.");
        return false;
    }
    m_lock.cambiarPin(m_nueva);
    m_nueva.clear();
    m_repetir.clear();
    m_message = QStringLiteral("✓ Clave actualizada. Úsala la próxima vez que desbloquees.");
    m_ok = true;
    return true;
}

QString creationIntro()
{
    return QStringLiteral("Antes de entrar, crea una clave para proteger tus datos (ventas, clientes, balance). "
                          "No uses ") +
           defaultPin() + QLatin1Char('.');
}

} // namespace kelu
