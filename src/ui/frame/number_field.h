#pragma once

#include "model/money.h"

#include <QValidator>
#include <functional>

class QLineEdit;

namespace kelu {

// Refuses, as they are typed or pasted, letters and figures beyond MAX_NUMBER. Every other text is
// Acceptable, so that Enter still reaches returnPressed; a half-typed text is the reader's to judge.
class NumberValidator : public QValidator
{
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Makes a line edit a number field: the validator above, a decimal keyboard, and the "invalid"
// mark kept in step with its text. reads is the field's own rule, from the core.
void numberField(QLineEdit* field, std::function<bool(const QString&)> reads = readsAsNumber);

// Sets a field's "invalid" property; the style sheet draws such a field's border in the danger colour.
void markInvalid(QWidget* field, bool invalid);

} // namespace kelu
