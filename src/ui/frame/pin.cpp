/*
 * Works out the installation's default PIN and stores and checks the owner's PIN. The default
 * comes from kelu.ini beside the program, read once and kept for the run, unless tests override
 * it. A stored text is hashed (32 hex salt, colon, 64 hex digest), clear (a short text), or
 * anything else. check treats anything else as absent, so the default PIN opens the lock. Secrets
 * are compared with sameText, which goes through every byte.
 */
#include "pin.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <optional>
#include <string_view>

#ifndef KELU_DEFAULT_PIN
// Can be set when building; the static_assert below rejects a value that is not 4 to 6 digits.
#define KELU_DEFAULT_PIN "0735"
#endif

namespace kelu {

namespace {
// Set only by setDefaultPinForTests; when present it wins over the installed setting.
std::optional<pin::DefaultPinSetting> g_testSetting;

constexpr bool usableDefault(std::string_view p)
{
    if (p.size() < 4 || p.size() > 6)
        return false;
    for (const char c : p)
        if (c < '0' || c > '9')
            return false;
    return true;
}
static_assert(usableDefault(KELU_DEFAULT_PIN), "KELU_DEFAULT_PIN must be 4 to 6 digits");

bool isLowerHex(QStringView s)
{
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

// Compares without stopping at the first difference.
bool sameText(const QByteArray& a, const QByteArray& b)
{
    // Texts of different lengths fail at once; equal-length texts are compared to the end.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

const pin::DefaultPinSetting& installed()
{
    // The static is built on the first call, so kelu.ini is read and any notice logged once.
    // Without an application object there is no program folder, and the build's default holds with
    // no notice.
    static const pin::DefaultPinSetting setting = [] {
        const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        if (dir.isEmpty())
            return pin::DefaultPinSetting{QStringLiteral(KELU_DEFAULT_PIN), {}};
        return pin::loadDefaultPin(dir + QStringLiteral("/kelu.ini"));
    }();
    return setting;
}
} // namespace

QString defaultPin()
{
    return g_testSetting ? g_testSetting->pin : installed().pin;
}

QString defaultPinNotice()
{
    return g_testSetting ? g_testSetting->notice : installed().notice;
}

void setDefaultPinForTests(const QString& pin, const QString& notice)
{
    if (pin.isEmpty())
        g_testSetting.reset();
    else
        g_testSetting = pin::DefaultPinSetting{pin, notice};
}

namespace pin {

DefaultPinSetting readDefaultPin(const QString& iniPath)
{
    const QString build = QStringLiteral(KELU_DEFAULT_PIN);
    // A missing file or key gives the build's default without a notice.
    if (!QFileInfo::exists(iniPath))
        return {build, {}};
    const QSettings ini(iniPath, QSettings::IniFormat);
    const QString key = QStringLiteral("seguridad/pin_por_defecto");
    if (!ini.contains(key))
        return {build, {}};
    const QVariant v = ini.value(key);
    // An unquoted comma makes QSettings read a list; show the value as it was written.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                               : v.toString();
    // The conversion is UTF-8, so any non-ASCII character fails the digit test.
    if (usableDefault(text.toStdString()))
        return {text, {}};
    return {build, QStringLiteral("El PIN por defecto de kelu.ini («") + text +
                       QStringLiteral("») no sirve: debe tener de 4 a 6 números. Rige ") + build +
                       QLatin1Char('.')};
}

DefaultPinSetting loadDefaultPin(const QString& iniPath)
{
    DefaultPinSetting s = readDefaultPin(iniPath);
    if (!s.notice.isEmpty())
        qWarning().noquote() << QDir::toNativeSeparators(iniPath) + QStringLiteral(": ") + s.notice;
    return s;
}

QString hashedWithSalt(const QString& pinText, const QString& saltHex)
{
    // UTF-8: the same bytes as ASCII for digits, and no two clear PINs of other letters collide.
    const QByteArray digest =
        QCryptographicHash::hash((saltHex + pinText).toUtf8(), QCryptographicHash::Sha256).toHex();
    return saltHex + QLatin1Char(':') + QString::fromLatin1(digest);
}

QString hashed(const QString& pinText)
{
    QByteArray salt(16, Qt::Uninitialized);
    // Four random 32-bit words make the 16-byte salt, 32 hex characters. The stored text is then
    // 32 + 1 + 64 = 97 long.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    return hashedWithSalt(pinText, QString::fromLatin1(salt.toHex()));
}

bool isHashed(const QString& stored)
{
    return stored.size() == 97 && stored[32] == u':' && isLowerHex(QStringView(stored).left(32)) &&
           isLowerHex(QStringView(stored).mid(33));
}

bool isClear(const QString& stored)
{
    return !stored.isEmpty() && stored.size() <= 6 && !isHashed(stored);
}

bool check(const QString& stored, const QString& typed, const QString& defPin)
{
    if (isHashed(stored))
        return sameText(hashedWithSalt(typed, stored.left(32)).toLatin1(), stored.toLatin1());
    if (isClear(stored))
        return sameText(typed.toUtf8(), stored.toUtf8());
    // An empty or unusable stored text compares typed with the default PIN.
    return sameText(typed.toUtf8(), defPin.toUtf8());
}

bool defaultInForce(const QString& stored, const QString& defPin)
{
    // When the stored text is usable, the default counts as in force only if the default PIN
    // itself opens it.
    if (!isHashed(stored) && !isClear(stored))
        return true;
    return check(stored, defPin, defPin);
}

NewPinError validateNew(const QString& p, const QString& defPin)
{
    // digitsOnly(p) != p rejects any character that is not a digit.
    if (p.size() < 4 || p.size() > 6 || digitsOnly(p) != p)
        return NewPinError::Length;
    // Every character equals the first, as in "7777". p[0] exists because the length is at least
    // 4.
    const bool repeated = p.count(p[0]) == p.size();
    static const QStringList obvious{QStringLiteral("12345"), QStringLiteral("123456"), QStringLiteral("4321"),
                                     QStringLiteral("0000")};
    if (repeated || p == defPin || obvious.contains(p))
        return NewPinError::Obvious;
    return NewPinError::None;
}

QString digitsOnly(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9' && out.size() < 6)
            out.append(c);
    return out;
}

QString entryText(const QString& text)
{
    // Six UTF-16 units, the measure of the clear form; never half of a surrogate pair.
    QString out = text.left(6);
    // A high surrogate at the end means its low half was cut off, so it goes too, leaving five
    // units.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

} // namespace pin
} // namespace kelu
