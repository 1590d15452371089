/*
 * Edits the hour at which the business day ends. Each keystroke is read with leerFinDia, and a
 * readable new time is stored in AppData at once, after which finDiaChanged is emitted. While
 * typing, the error line stays hidden as long as the text could still become a time; once the box
 * is left, any unreadable text shows it.
 */
#include "dia_negocio_card.h"

#include "model/dia_negocio.h"
#include "ui/frame/app_data.h"
#include "ui/frame/number_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

namespace kelu {

namespace {
// On the way to a time: empty, or hours and a separator still waiting for their minutes.
bool halfTyped(const QString& text)
{
    // Accepts one or two hour digits, a separator (":", "." or "h") and at most one minute digit.
    // For example "3:" or "03.4" match with hours 3, and the text counts as half typed only if 3
    // is not above FIN_DIA_MAX / 60.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[:.h]\\d?\\s*$"));
    const auto m = re.match(text);
    return text.trimmed().isEmpty() || (m.hasMatch() && m.captured(1).toInt() <= FIN_DIA_MAX / 60);
}
} // namespace

DiaNegocioCard::DiaNegocioCard(AppData& data, QWidget* parent) : Card(parent), m_data(data)
{
    setObjectName(QStringLiteral("diaNegocioCard"));
    body()->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(label(QStringLiteral("El día del negocio termina a las"), "h2", this), 1);
    m_edit = new QLineEdit(finDiaText(data.finDia()), this);
    m_edit->setObjectName(QStringLiteral("finDiaEdit"));
    m_edit->setPlaceholderText(QStringLiteral("00:00"));
    m_edit->setMaxLength(5);
    m_edit->setFixedWidth(90);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setInputMethodHints(Qt::ImhPreferNumbers);
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
    body()->addLayout(row);
    body()->addWidget(
        label(QStringLiteral("Si atiendes después de medianoche, las ventas hasta esa hora cuentan en el "
                             "día anterior: en Inicio, el cierre del día, el balance y los reportes. "
                             "Con 00:00 el día termina a medianoche."),
              "hint", this));
    m_error = label(QString(), "error", this);
    m_error->setObjectName(QStringLiteral("finDiaErrorLabel"));
    m_error->hide();
    body()->addWidget(m_error);

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text, false); });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // A time read is shown as it is kept; a box left empty shows the time still in force.
        if (leerFinDia(m_edit->text()) || m_edit->text().trimmed().isEmpty())
            m_edit->setText(finDiaText(m_data.finDia()));
        // finished is true here, so text that is still unreadable after leaving the box shows the
        // error.
        edited(m_edit->text(), true);
    });
}

void DiaNegocioCard::edited(const QString& text, bool finished)
{
    const auto fin = leerFinDia(text);
    // For example "3:" while typing is not wrong, because halfTyped accepts it, but the same text
    // when the box is left is wrong.
    const bool wrong = !fin && (finished || !halfTyped(text));
    markInvalid(m_edit, wrong);
    // The message is rebuilt on each call, so it always names the time stored now.
    m_error->setText(QStringLiteral("Escribe una hora entre 00:00 y 06:00, por ejemplo 03:00. Sigue a las ") +
                     finDiaText(m_data.finDia()) + QLatin1Char('.'));
    m_error->setVisible(wrong);
    // Nothing is stored, and no signal is sent, when the text is unreadable or gives the time
    // already stored.
    if (!fin || *fin == m_data.finDia())
        return;
    m_data.setFinDia(*fin);
    emit finDiaChanged();
}

} // namespace kelu
