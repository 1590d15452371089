#include "bcv.h"

#include "money.h"

#include <QRegularExpression>
#include <atomic>

namespace kelu {

namespace {
std::atomic<double> g_bcv{BCV_DEFAULT};
}

double BCV()
{
    return g_bcv.load();
}

void setBcvValue(double rate)
{
    g_bcv = rate;
}

QString fmtBs(double usd)
{
    return fmt(usd * BCV());
}

std::optional<double> readRate(const QString& text)
{
    QString t = text;
    const auto comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(0).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace kelu
