#include "number_field.h"

#include "widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

namespace kelu {

QValidator::State NumberValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos)
    if (mayTypeNumber(input))
        return Acceptable;
    // A figure beyond the bound (a stored one, shown as it is) may still be shortened digit by digit.
    const auto* edit = qobject_cast<const QLineEdit*>(parent());
    if (edit && numberCharsOnly(input) && input.size() < edit->text().size())
        return Intermediate;
    return Invalid;
}

void numberField(QLineEdit* field, std::function<bool(const QString&)> reads)
{
    field->setValidator(new NumberValidator(field));
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    auto mark = [field, reads = std::move(reads)](const QString& text) { markInvalid(field, !reads(text)); };
    // textChanged, not textEdited: a text set by the program is judged too.
    QObject::connect(field, &QLineEdit::textChanged, field, mark);
    mark(field->text());
}

namespace {
// The longest the line gets for a figure that fits a field's lone-point form.
const QString AVISO_MAS_LARGO = lecturaAmbigua(QStringLiteral("-999.999"));
} // namespace

LecturaAviso::LecturaAviso(const QList<QLineEdit*>& fields, QWidget* parent) : QLabel(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("lecturaAvisoLabel"));
    setProperty("role", QStringLiteral("hint"));
    setTone(this, "amber");
    setWordWrap(true);
    ensurePolished(); // heights from the style sheet's font
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (auto* f : m_fields)
        connect(f, &QLineEdit::textChanged, this, &LecturaAviso::refresh);
    // The field being typed in speaks first.
    connect(qApp, &QApplication::focusChanged, this, &LecturaAviso::refresh);
    refresh();
}

int LecturaAviso::heightForWidth(int w) const
{
    const QMargins m = contentsMargins();
    const int inner = std::max(1, w - m.left() - m.right());
    const auto needed = [&](const QString& t) {
        return fontMetrics().boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, t).height();
    };
    return std::max(needed(AVISO_MAS_LARGO), needed(text())) + m.top() + m.bottom();
}

QSize LecturaAviso::sizeHint() const
{
    // As wide as the fields above ask for, never wider.
    return {0, heightForWidth(std::max(1, width()))};
}

QSize LecturaAviso::minimumSizeHint() const
{
    return {0, fontMetrics().lineSpacing()};
}

void LecturaAviso::refresh()
{
    QString aviso;
    for (auto* f : m_fields) {
        const QString a = lecturaAmbigua(f->text());
        if (a.isEmpty())
            continue;
        if (aviso.isEmpty() || f->hasFocus())
            aviso = a;
    }
    if (aviso != text())
        setText(aviso);
}

void markInvalid(QWidget* field, bool invalid)
{
    if (field->property("invalid").toBool() == invalid) return;
    field->setProperty("invalid", invalid);
    // Property selectors are matched at polish time only.
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

} // namespace kelu
