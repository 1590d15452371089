/*
 * Deletes the business lists only after a backup has been secured, and provides the card that asks
 * for confirmation first. borrarDatos blocks in a local event loop until the backup reports back,
 * writes the delete operations only if it succeeded, then restarts the app. The card switches
 * between its open button and an inline confirmation box, and shows an error line when the backup
 * failed.
 */
#include "borrar_card.h"

#include "admin_state.h"
#include "store/persistence.h"
#include "ui/frame/app.h"
#include "ui/frame/icons.h"
#include "ui/frame/theme.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace kelu {

bool borrarDatos(App& app)
{
    Persistence& p = app.persistence();
    // The copy holds what is stored now (it is taken after every pending write); nothing the user
    // does is taken in until it is written, so it holds exactly what the reset deletes.
    bool answered = false, written = false;
    // The local loop turns the asynchronous backup into a blocking call; the callback records the
    // outcome and quits the loop.
    QEventLoop wait;
    p.backups().doBackup(
        [&](bool ok) {
            answered = true;
            written = ok;
            wait.quit();
        },
        &wait);
    // If the callback has already run, exec is skipped, because a quit issued before exec would
    // leave the loop waiting forever.
    if (!answered)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    // A failed copy, or no answer, returns before anything is deleted.
    if (!written)
        return false;
    // Deletion happens only after the copy was reported written; the restart then rebuilds every
    // screen from the store.
    p.store().write(resetOps());
    app.restart();
    return true;
}

BorrarCard::BorrarCard(App& app, QWidget* parent) : Card(parent), m_app(app)
{
    setObjectName(QStringLiteral("borrarCard"));
    body()->setSpacing(12);
    auto* text = label(QStringLiteral("KELU guarda todo en este equipo (menú, ingredientes, ventas, compras, mesas y "
                                      "devoluciones), así que no se pierde al cerrar la app. Si quieres <b>empezar de "
                                      "cero</b> (por ejemplo, después de hacer pruebas), puedes borrar todos esos "
                                      "datos. Tu configuración y la clave de acceso se mantienen."),
                       "body", this);
    text->setTextFormat(Qt::RichText);
    body()->addWidget(text);

    m_open = button(QStringLiteral("Borrar datos del negocio"), "tint", this);
    m_open->setObjectName(QStringLiteral("borrarDatosButton"));
    m_open->setIcon(QIcon(iconPixmap(QStringLiteral("trash"), colors::CORAL, 16, 2, devicePixelRatioF())));
    auto* openRow = new QHBoxLayout;
    openRow->addWidget(m_open);
    openRow->addStretch();
    body()->addLayout(openRow);

    auto* confirm = new QFrame(this);
    m_confirm = confirm;
    confirm->setObjectName(QStringLiteral("confirmarBorrarBox"));
    QColor tint = colors::CORAL;
    tint.setAlpha(0x14);
    confirm->setStyleSheet(QStringLiteral("QFrame#confirmarBorrarBox { background: %1; border: 1px solid %2; "
                                          "border-radius: 12px; }")
                               .arg(Theme::css(tint), Theme::css(colors::CORAL)));
    auto* c = new QVBoxLayout(confirm);
    c->setContentsMargins(16, 14, 16, 16);
    c->setSpacing(8);
    auto* title = label(QStringLiteral("¿Seguro que quieres borrar todo?"), "h2", confirm);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(colors::CORAL)));
    c->addWidget(title);
    c->addWidget(label(QStringLiteral("Esto elimina el menú, los ingredientes, las ventas, las compras, las mesas y las "
                                      "devoluciones de forma permanente. No se puede deshacer."),
                       "body", confirm));
    m_failed = label(QStringLiteral("No se pudo guardar una copia de tus datos antes de borrarlos, así que no se borró "
                                    "nada. Revisa el espacio libre del equipo e inténtalo de nuevo."),
                     "error", confirm);
    m_failed->setObjectName(QStringLiteral("borrarFalloLabel"));
    // The error line stays hidden until a reset attempt fails.
    m_failed->hide();
    c->addWidget(m_failed);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* yes = button(QStringLiteral("Sí, borrar todo"), "danger", confirm);
    yes->setObjectName(QStringLiteral("siBorrarButton"));
    auto* no = button(QStringLiteral("Cancelar"), "ghost", confirm);
    no->setObjectName(QStringLiteral("cancelarBorrarButton"));
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    c->addLayout(buttons);
    body()->addWidget(confirm);

    // Opening the confirmation again clears any earlier failure message.
    connect(m_open, &QPushButton::clicked, this, [this] {
        m_borrar = true;
        m_failed->hide();
        refresh();
    });
    connect(no, &QPushButton::clicked, this, [this] {
        m_borrar = false;
        refresh();
    });
    connect(yes, &QPushButton::clicked, this, [this, yes] {
        // The button is disabled during the blocking wait so the reset cannot be triggered twice.
        yes->setEnabled(false);
        // The guard shows whether the card outlived the events processed inside borrarDatos.
        QPointer<BorrarCard> self(this);
        if (borrarDatos(m_app))
            return; // this screen is gone with the restart
        // If the card was destroyed while waiting, none of its members are touched.
        if (!self)
            return;
        // After a failure the button works again so the user can retry, and the reason is shown.
        yes->setEnabled(true);
        m_failed->show();
    });
    refresh();
}

// Exactly one of the open button and the confirmation box is visible, as m_borrar decides.
void BorrarCard::refresh()
{
    m_open->setVisible(!m_borrar);
    m_confirm->setVisible(m_borrar);
}

} // namespace kelu
