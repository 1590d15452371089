#include "number_field.h"

#include <QLineEdit>
#include <QStyle>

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
