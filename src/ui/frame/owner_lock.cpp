/*
 * Implements the owner lock and the two PIN form states built on it. OwnerLock reaches the stored
 * PIN only through the two callbacks it was given, leaves every check to the pin helpers, and
 * keeps just the unlocked flag, emitting changed when that flag is set. PinCardState and
 * CambiarPinState hold what was typed plus a message, filter each edit through the pin helpers,
 * and judge a new PIN with the same newPinProblem rules before the lock stores it hashed. Every
 * edit clears the message.
 */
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
    // Read once, so the check and the clear-form test below see the same stored text.
    const QString stored = m_stored();
    if (!pin::check(stored, typed, defaultPin()))
        return false;
    // A clear stored PIN that just matched is rewritten in hashed form; a hashed or absent one is
    // left as it is.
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
    // Opening an open lock emits nothing, so changed(true) only comes on the change.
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

namespace {
// The first rule a new PIN breaks, in the order the owner is told; empty when it is good.
QString newPinProblem(const QString& nuevo, const QString& repeat, const QString& obvious)
{
    switch (pin::validateNew(nuevo, defaultPin())) {
    case pin::NewPinError::Length:
        return QStringLiteral("La clave debe tener de 4 a 6 números.");
    case pin::NewPinError::Obvious:
        return obvious;
    case pin::NewPinError::None:
        break;
    }
    // The repeat is compared only after the PIN itself passes, so a length or obvious error is
    // reported before a mismatch.
    return repeat == nuevo ? QString() : QStringLiteral("Las dos claves no coinciden.");
}
} // namespace

void PinCardState::typePin(const QString& text)
{
    m_pin = m_mode == Mode::Entry ? pin::entryText(text) : pin::digitsOnly(text);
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
        // A wrong entry is emptied so the next attempt starts blank.
        m_pin.clear();
        return false;
    }
    m_message = newPinProblem(m_pin, m_repeat,
                              QStringLiteral("Elige una clave menos obvia (no ") + defaultPin() +
                                  QStringLiteral(", 0000 ni números repetidos)."));
    if (!m_message.isEmpty())
        return false;
    // Creation stores the new PIN and opens the lock without checking it again.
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
    // Reset first so a failed save never keeps an earlier success flag.
    m_ok = false;
    m_message = newPinProblem(m_nueva, m_repetir,
                              QStringLiteral("Esa clave es muy fácil de adivinar. Evita ") + defaultPin() +
                                  QStringLiteral(", 0000 o números repetidos."));
    if (!m_message.isEmpty())
        return false;
    m_lock.cambiarPin(m_nueva);
    // On success the fields are emptied, but the success message stays.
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
