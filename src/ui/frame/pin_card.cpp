/*
 * Builds the PIN widgets: a masked field that draws its own centred placeholder while it has
 * focus, a card that asks for or creates the owner's PIN, a modal overlay that wraps that card
 * with a cancel button, and the change-PIN form. Each widget pairs its fields with a state object
 * (PinCardState or CambiarPinState). An edit goes to the state first, and the field is then reset
 * to whatever the state kept, so only the state decides which characters survive. After every edit
 * and every submit, the card and the form refresh their message label from the state. The card
 * emits success when the state's submit returns true, and the modal relays that signal and closes.
 */
#include "pin_card.h"

#include "icons.h"
#include "pin.h"
#include "theme.h"
#include "widgets.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace kelu {

void PinField::paintEvent(QPaintEvent* e)
{
    // The stock painting runs first, so the placeholder drawn below lands on top of the finished
    // frame.
    QLineEdit::paintEvent(e);
    // Draws only when the field is empty, a placeholder exists, the field has focus and it is
    // centred horizontally. Left-aligned fields, such as the change-PIN ones, keep QLineEdit's own
    // placeholder and never reach the code below.
    if (!text().isEmpty() || placeholderText().isEmpty() || !hasFocus() || !(alignment() & Qt::AlignHCenter))
        return;
    // Where QLineEdit puts it: the contents rect less 2 px each side, centred vertically.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // The contents rect comes from the current style option; removing the text margins matches the
    // area QLineEdit lays its text in.
    const QRect r =
        style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    const QRect line = r.adjusted(2, 0, -2, 0);
    QPainter p(this);
    // The clip keeps the text inside the contents rect, so it never paints over the frame.
    p.setClipRect(r);
    p.setPen(palette().placeholderText().color());
    // A placeholder wider than the line is cut with a trailing ellipsis at the line's width.
    const QString shown = fontMetrics().elidedText(placeholderText(), Qt::ElideRight, line.width());
    // visualAlignment swaps left and right for right-to-left layouts. A centred field stays
    // centred either way.
    p.drawText(line, int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::AlignVCenter, shown);
}

QLineEdit* pinField(const QString& placeholder, QWidget* parent)
{
    auto* f = new PinField(parent);
    f->setEchoMode(QLineEdit::Password);
    f->setPlaceholderText(placeholder);
    // This is only a hint to input methods and rejects nothing; the entry card replaces it with
    // its own hints.
    f->setInputMethodHints(Qt::ImhDigitsOnly);
    f->setAlignment(Qt::AlignCenter);
    // No validator: what is typed or pasted goes through the state, which keeps what the mode allows.
    return f;
}

namespace {
// The field shows what the state kept of the edit.
void keepWhatStateKeeps(QLineEdit* field, const std::function<void(const QString&)>& type,
                        const std::function<QString()> value)
{
    // textEdited fires for user edits, not for setText, so resetting the text inside this handler
    // does not trigger it again.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, type, value](const QString& t) {
        type(t);
        // The field is rewritten only when the state dropped or changed something. An accepted
        // keystroke leaves the field alone and keeps the cursor where it was.
        if (field->text() != value())
            field->setText(value());
    });
}

// Gives a caption styled by the "label" role rule of the style sheet.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* l = label(text, "label", parent);
    return l;
}
} // namespace

// Builds the card top to bottom: icon, title, subtitle, optional notice, field or fields, a hidden
// message and the button. m_state is constructed from mode and lock before any widget, because the
// field wiring below reads it.
PinCard::PinCard(PinCardState::Mode mode, OwnerLock& lock, const PinCardTexts& texts, QWidget* parent)
    : QWidget(parent), m_state(mode, lock)
{
    setObjectName(QStringLiteral("pinCard"));
    // A fixed width, and no alignment flags around it, keep the wrapped lines' height right.
    setFixedWidth(360);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The outer layout has no margins, so the painted Card fills the card's fixed width.
    auto* card = new Card(this);
    outer->addWidget(card);
    auto* box = card->body();
    box->setContentsMargins(28, 28, 28, 24);
    box->setSpacing(10);

    auto* lockIcon = new Icon(QStringLiteral("lock"), 44, card);
    lockIcon->setStroke(1.6);
    lockIcon->setTint(Icon::Tint::Accent);
    box->addWidget(lockIcon, 0, Qt::AlignHCenter);

    // In creation mode the title, subtitle and button use their own strings and ignore texts.
    const bool create = mode == PinCardState::Mode::Create;
    auto* title = label(create ? QStringLiteral("Crea tu clave de dueño") : texts.title, "h2", card);
    title->setObjectName(QStringLiteral("pinTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    box->addWidget(title);
    auto* sub = label(create ? creationIntro() : texts.sub, "sub", card);
    sub->setObjectName(QStringLiteral("pinSubLabel"));
    sub->setAlignment(Qt::AlignCenter);
    box->addWidget(sub);
    // An unusable default PIN in kelu.ini matters while the default is in force: say which one holds.
    if (!defaultPinNotice().isEmpty() && lock.defaultInForce()) {
        auto* notice = label(defaultPinNotice(), "hint", card);
        notice->setObjectName(QStringLiteral("pinNoticeLabel"));
        notice->setAlignment(Qt::AlignCenter);
        box->addWidget(notice);
    }
    box->addSpacing(6);

    // Creation shows two fields. Only the repeat field submits on Return, so Return in the first
    // field does nothing.
    if (create) {
        box->addWidget(fieldLabel(QStringLiteral("Nueva clave (4 a 6 números)"), card));
        m_pin = pinField(QString(), card);
        box->addWidget(m_pin);
        box->addWidget(fieldLabel(QStringLiteral("Repite la clave"), card));
        m_repeat = pinField(QString(), card);
        m_repeat->setObjectName(QStringLiteral("repeatEdit"));
        box->addWidget(m_repeat);
        // The repeat field is filtered through the state just like the PIN field.
        keepWhatStateKeeps(m_repeat, [this](const QString& t) { m_state.typeRepeat(t); }, [this] { return m_state.repeat(); });
        connect(m_repeat, &QLineEdit::textEdited, this, &PinCard::refresh);
        connect(m_repeat, &QLineEdit::returnPressed, this, &PinCard::submit);
    } else {
        // The entry field's placeholder is four dots. Its hints replace the digits-only hint that
        // pinField set.
        m_pin = pinField(QStringLiteral("••••"), card);
        // A numeric keyboard first, but letters too: a clear PIN from an earlier version may hold them.
        m_pin->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
        box->addWidget(m_pin);
        connect(m_pin, &QLineEdit::returnPressed, this, &PinCard::submit);
    }
    // Set after the branch because m_pin exists in both modes.
    m_pin->setObjectName(QStringLiteral("pinEdit"));
    // Both connections use textEdited, and Qt calls slots in the order they were connected, so the
    // state takes the edit before refresh reads its message.
    keepWhatStateKeeps(m_pin, [this](const QString& t) { m_state.typePin(t); }, [this] { return m_state.pin(); });
    connect(m_pin, &QLineEdit::textEdited, this, &PinCard::refresh);

    // The message starts hidden; refresh shows it only when the state has a non-empty message.
    m_message = label(QString(), "error", card);
    m_message->setObjectName(QStringLiteral("pinMessageLabel"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->hide();
    box->addWidget(m_message);

    auto* go = button(create ? QStringLiteral("Crear clave y entrar") : texts.button, "primary", card);
    go->setObjectName(QStringLiteral("pinButton"));
    box->addSpacing(4);
    box->addWidget(go);
    connect(go, &QPushButton::clicked, this, &PinCard::submit);
    // With the focus proxy, setFocus on the card (as PinModal does) lands in the PIN field.
    setFocusProxy(m_pin);
}

void PinCard::refresh()
{
    m_message->setText(m_state.message());
    m_message->setVisible(!m_state.message().isEmpty());
    // The state's PIN may differ from the field after a submit, so it is copied back. The repeat
    // field is resynced only by its own edit handler.
    if (m_pin->text() != m_state.pin())
        m_pin->setText(m_state.pin());
}

void PinCard::submit()
{
    // On success, success is emitted with no refresh. On failure, refresh shows the state's
    // message and focus goes back to the PIN field.
    if (m_state.submit()) {
        emit success();
        return;
    }
    refresh();
    m_pin->setFocus();
}

// Centres a holder with the same 360 px width as the card. The holder stacks the card in entry
// mode above a Cancelar button.
PinModal::PinModal(OwnerLock& lock, QWidget* over, const QString& title, const QString& sub) : Overlay(over)
{
    setObjectName(QStringLiteral("pinModal"));
    auto* box = new QVBoxLayout(this);
    box->setAlignment(Qt::AlignCenter);
    auto* holder = new QWidget(this);
    holder->setFixedWidth(360);
    auto* inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    PinCardTexts texts;
    texts.title = title;
    texts.sub = sub;
    // The modal's button reads "Mostrar" in place of the default texts.button.
    texts.button = QStringLiteral("Mostrar");
    auto* card = new PinCard(PinCardState::Mode::Entry, lock, texts, holder);
    inner->addWidget(card);
    auto* cancel = button(QStringLiteral("Cancelar"), "secondary", holder);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    inner->addWidget(cancel);
    box->addWidget(holder);
    setCard(holder);
    connect(cancel, &QPushButton::clicked, this, &PinModal::close);
    // The card's success is re-emitted first, and then close() runs.
    connect(card, &PinCard::success, this, [this] {
        emit success();
        close();
    });
    // Shows and raises the overlay above its siblings, then focuses the card, whose focus proxy
    // forwards focus to the PIN field.
    show();
    raise();
    card->setFocus();
}

// Stacks the default-PIN warning, two left-aligned PIN fields, a save button and a message label,
// all driven by m_state.
CambiarPin::CambiarPin(OwnerLock& lock, QWidget* parent) : QWidget(parent), m_state(lock)
{
    setObjectName(QStringLiteral("cambiarPin"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    m_warning = label(m_state.defaultWarning(), "warning", this);
    m_warning->setObjectName(QStringLiteral("defaultWarningLabel"));
    box->addWidget(m_warning);
    box->addWidget(fieldLabel(QStringLiteral("Nueva clave"), this));
    m_nueva = pinField(QStringLiteral("4 a 6 números"), this);
    m_nueva->setObjectName(QStringLiteral("nuevaEdit"));
    // Left alignment makes PinField skip its own placeholder drawing, so QLineEdit shows the
    // placeholder itself.
    m_nueva->setAlignment(Qt::AlignLeft);
    box->addWidget(m_nueva);
    box->addWidget(fieldLabel(QStringLiteral("Repetir clave"), this));
    m_repetir = pinField(QStringLiteral("repite la clave"), this);
    m_repetir->setObjectName(QStringLiteral("repetirEdit"));
    m_repetir->setAlignment(Qt::AlignLeft);
    box->addWidget(m_repetir);
    auto* save = button(QStringLiteral("Guardar clave"), "primary", this);
    save->setObjectName(QStringLiteral("guardarClaveButton"));
    box->addWidget(save);
    m_message = label(QString(), "error", this);
    m_message->setObjectName(QStringLiteral("cambiarMessageLabel"));
    box->addWidget(m_message);
    keepWhatStateKeeps(m_nueva, [this](const QString& t) { m_state.typeNueva(t); }, [this] { return m_state.nueva(); });
    keepWhatStateKeeps(m_repetir, [this](const QString& t) { m_state.typeRepetir(t); }, [this] { return m_state.repetir(); });
    connect(m_nueva, &QLineEdit::textEdited, this, &CambiarPin::refresh);
    connect(m_repetir, &QLineEdit::textEdited, this, &CambiarPin::refresh);
    // A save asks the state to store the PIN, then refresh shows the outcome and resyncs both
    // fields from the state.
    auto submit = [this] {
        m_state.guardar();
        refresh();
    };
    connect(save, &QPushButton::clicked, this, submit);
    // Return in the repeat field saves too; Return in the first field does nothing.
    connect(m_repetir, &QLineEdit::returnPressed, this, submit);
    // The first refresh sets the warning's visibility and hides the still-empty message.
    refresh();
}

void CambiarPin::refresh()
{
    m_warning->setText(m_state.defaultWarning());
    m_warning->setVisible(m_state.showDefaultWarning());
    if (m_nueva->text() != m_state.nueva())
        m_nueva->setText(m_state.nueva());
    if (m_repetir->text() != m_state.repetir())
        m_repetir->setText(m_state.repetir());
    m_message->setText(m_state.message());
    // The role property picks the "ok" or the "error" rule of the style sheet.
    m_message->setProperty("role", m_state.messageIsSuccess() ? QStringLiteral("ok") : QStringLiteral("error"));
    // Changing a dynamic property does not restyle a widget by itself. Unpolish and polish make
    // the new role rule apply.
    m_message->style()->unpolish(m_message);
    m_message->style()->polish(m_message);
    m_message->setVisible(!m_state.message().isEmpty());
}

} // namespace kelu
