#pragma once

#include "model/money.h"

#include <QLabel>
#include <QList>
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

// The line under one or more number fields that says, before anything is saved, how a text such as
// "1.250" will be read ("se registrará como 1,25 — ¿querías 1.250? escribe 1250"). Its height is
// what that line needs at its width, shown or not, so nothing moves when it appears.
class LecturaAviso : public QLabel
{
    Q_OBJECT
  public:
    LecturaAviso(const QList<QLineEdit*>& fields, QWidget* parent);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    void refresh();
    QList<QLineEdit*> m_fields;
};

// Sets a field's "invalid" property; the style sheet draws such a field's border in the danger colour.
void markInvalid(QWidget* field, bool invalid);

} // namespace kelu
