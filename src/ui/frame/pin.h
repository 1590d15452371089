#pragma once

#include <QString>

namespace kelu {

// The PIN in force while the owner has created none. A setting of the installation: "kelu.ini"
// beside the program ([seguridad] pin_por_defecto=…), else the build's KELU_DEFAULT_PIN.
QString defaultPin();
// Says that kelu.ini holds a default PIN that cannot be used and which PIN is in force instead;
// empty when nothing is wrong. Shown on the owner's PIN card.
QString defaultPinNotice();
// An empty pin goes back to the installation's setting.
void setDefaultPinForTests(const QString& pin, const QString& notice = {});

namespace pin {

struct DefaultPinSetting
{
    QString pin;    // the PIN in force
    QString notice; // set when the configured value was not usable
};
// Reads [seguridad] pin_por_defecto from an ini file. Only 4 to 6 digits are usable, as for a
// PIN the owner creates; anything else is kept out, with a notice, and the build's default holds.
DefaultPinSetting readDefaultPin(const QString& iniPath);
// readDefaultPin, and the notice written to standard error. Called once per run.
DefaultPinSetting loadDefaultPin(const QString& iniPath);

// "<32 hex salt>:<64 hex SHA-256 of salt text + pin>", 97 characters, a fresh salt each time.
QString hashed(const QString& pin);
QString hashedWithSalt(const QString& pin, const QString& saltHex);
bool isHashed(const QString& stored);
// A non-empty text of at most 6 characters that is not hashed.
bool isClear(const QString& stored);
// Whether typed opens the lock for this stored text (absent or unusable: the default PIN).
bool check(const QString& stored, const QString& typed, const QString& defaultPin);
bool defaultInForce(const QString& stored, const QString& defaultPin);

enum class NewPinError
{
    None,
    Length,  // not 4 to 6 digits
    Obvious, // repeated digit, the default PIN or an obvious run
};
NewPinError validateNew(const QString& pin, const QString& defaultPin);

// Digits only, at most 6: what the creation and change fields keep of what is typed or pasted.
QString digitsOnly(const QString& text);
// At most 6 characters of any kind: what the entry field keeps, since a stored clear PIN may
// hold letters or spaces and must stay typeable.
QString entryText(const QString& text);

} // namespace pin
} // namespace kelu
