/*
 * Keeps the rate editor's text and compares it with the stored rate, m_current. type records the
 * text typed. guardar stores the rounded rate through onChange and rewrites the text from it. A
 * single-shot timer clears the saved flag SAVED_MS later. look and buttonText are worked out from
 * the text, the current rate and the flag, and stateChanged follows every change so the widget
 * rereads them.
 */
#include "bcv_editor_state.h"

#include "bcv.h"
#include "money.h"

#include <cmath>
#include <optional>

namespace kelu {

BcvEditorState::BcvEditorState(double current, std::function<void(double)> onChange, QObject* parent)
    : QObject(parent), m_current(current), m_onChange(std::move(onChange)), m_text(shortestText(current))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(SAVED_MS);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_saved = false;
        emit stateChanged();
    });
}

namespace {
// The rate a text would save: the number rounded to cents, since that is what gets stored.
std::optional<double> savedRate(const QString& text)
{
    const auto v = readRate(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return round2(*v);
}
} // namespace

bool BcvEditorState::valid() const
{
    // Checked after rounding: 0.004 would otherwise pass and store a rate of 0.
    const auto r = savedRate(m_text);
    return r && *r > 0;
}

bool BcvEditorState::changed() const
{
    // valid() runs first, so savedRate is known to hold a value before it is dereferenced.
    return valid() && *savedRate(m_text) != m_current;
}

void BcvEditorState::type(const QString& text)
{
    m_text = text;
    m_saved = false;
    // Stopped so that a timeout pending from an earlier save does not emit again after typing.
    m_timer.stop();
    emit stateChanged();
}

void BcvEditorState::guardar()
{
    if (!valid()) {
        // An unreadable or zero rate is not saved; the field goes back to the current rate.
        m_text = shortestText(m_current);
        emit stateChanged();
        return;
    }
    const double rate = *savedRate(m_text);
    m_current = rate;
    if (m_onChange)
        m_onChange(rate);
    m_text = shortestText(rate);
    m_saved = true;
    m_timer.start();
    emit stateChanged();
}

BcvEditorState::Look BcvEditorState::look() const
{
    if (m_saved)
        return Look::Saved;
    // During the SAVED_MS after a save, Saved wins over Changed.
    return changed() ? Look::Changed : Look::Unchanged;
}

QString BcvEditorState::buttonText() const
{
    switch (look()) {
    case Look::Saved:
        return QStringLiteral("✓ Tasa guardada");
    case Look::Changed:
        return QStringLiteral("Guardar tasa");
    case Look::Unchanged:
        break;
    }
    return QStringLiteral("Sin cambios");
}

} // namespace kelu
