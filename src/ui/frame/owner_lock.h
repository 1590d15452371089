#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kelu {

// The owner lock: closed at every start, opened by the PIN for the rest of the run.
class OwnerLock : public QObject
{
    Q_OBJECT
public:
    // storedPin reads kelu_pin as plain text; writePin stores a new plain text under it.
    OwnerLock(std::function<QString()> storedPin, std::function<void(const QString&)> writePin,
              QObject* parent = nullptr);

    bool unlocked() const { return m_unlocked; }
    bool defaultInForce() const;

    // Checks typed; on success a clear stored PIN is replaced by its hashed form and the lock opens.
    bool tryUnlock(const QString& typed);
    // Stores the hashed form of the new PIN (in force even if the store refuses it).
    void cambiarPin(const QString& nuevo);
    void open();
    void bloquear();

signals:
    void changed(bool unlocked);

private:
    std::function<QString()> m_stored;
    std::function<void(const QString&)> m_write;
    bool m_unlocked = false;
};

// The PIN card, entry or creation mode, without its widget.
class PinCardState
{
public:
    enum class Mode
    {
        Entry,
        Create
    };
    PinCardState(Mode mode, OwnerLock& lock) : m_mode(mode), m_lock(lock) {}

    Mode mode() const { return m_mode; }
    const QString& pin() const { return m_pin; }
    const QString& repeat() const { return m_repeat; }
    const QString& message() const { return m_message; }

    void typePin(const QString& text);
    void typeRepeat(const QString& text);
    // True when the lock opened.
    bool submit();

private:
    Mode m_mode;
    OwnerLock& m_lock;
    QString m_pin, m_repeat, m_message;
};

// The change-PIN form of the administrator screen.
class CambiarPinState
{
public:
    explicit CambiarPinState(OwnerLock& lock) : m_lock(lock) {}

    const QString& nueva() const { return m_nueva; }
    const QString& repetir() const { return m_repetir; }
    const QString& message() const { return m_message; }
    bool messageIsSuccess() const { return m_ok; }
    bool showDefaultWarning() const { return m_lock.defaultInForce(); }
    QString defaultWarning() const;

    void typeNueva(const QString& text);
    void typeRepetir(const QString& text);
    bool guardar();

private:
    OwnerLock& m_lock;
    QString m_nueva, m_repetir, m_message;
    bool m_ok = false;
};

QString creationIntro(); // "Antes de entrar, crea una clave … No uses 0735."

} // namespace kelu
