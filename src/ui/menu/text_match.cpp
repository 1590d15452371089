/*
 * Text helpers for the menu screens: a case-insensitive substring test for searches, and an ASCII
 * slug made by decomposing accented letters and dropping their marks.
 */
#include "text_match.h"

namespace kelu {

bool matchesSearch(const QString& name, const QString& query)
{
    const QString q = query.trimmed().toLower();
    return q.isEmpty() || name.toLower().contains(q);
}

QString slug(const QString& name)
{
    const QString nfd = name.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    bool pendingSep = false;
    for (const QChar c : nfd) {
        const char16_t u = c.unicode();
        // After decomposition "í" becomes "i" plus a combining mark in this range. Skipping the
        // mark keeps the "i".
        if (u >= 0x0300 && u <= 0x036F)
            continue;
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            // A separator is written only just before the next kept character and never at the
            // start, so "  a--b " gives "a_b".
            if (pendingSep && !out.isEmpty())
                out.append(QLatin1Char('_'));
            pendingSep = false;
            out.append(c);
        } else {
            pendingSep = true;
        }
    }
    return out;
}

} // namespace kelu
