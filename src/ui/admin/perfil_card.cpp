/*
 * Builds the profile card: four text fields for the business data, a logo preview and buttons to
 * upload or remove the logo. Each edit reads the current profile from the app data, changes one
 * field and sets it back, so every keystroke is stored and the other fields are kept. A logo is
 * decoded on the thread pool and the result comes back through a queued call, guarded by QPointers
 * in case the card or the app is gone. The file chooser can be replaced through setChooser; while
 * none is set a file dialog is shown.
 */
#include "perfil_card.h"

#include "logo.h"
#include "ui/frame/icons.h"
#include "ui/frame/app.h"
#include "ui/frame/theme.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace kelu {

namespace {
// A function-local static shared by every card; it stays empty until setChooser is called.
PerfilCard::Chooser& chooser()
{
    static PerfilCard::Chooser c;
    return c;
}

QString chooseImage(QWidget* parent)
{
    if (chooser())
        return chooser()(parent);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Elegir logo"), QString(),
                                        QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.svg *.ico)"));
}
} // namespace

void PerfilCard::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

LogoPreview::LogoPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("logoPreview"));
    setFixedSize(54, 54);
}

void LogoPreview::setLogo(const QString& url)
{
    // The same URL skips a new decode and repaint.
    if (url == m_url)
        return;
    m_url = url;
    // An empty URL gives a null image, which paints the placeholder; otherwise the logo is decoded
    // at up to 108 pixels, twice the widget's side.
    m_image = url.isEmpty() ? QImage() : logoPreview(url, 54 * 2);
    update();
}

void LogoPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset puts the one-pixel border on pixel centres inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_image.isNull()) {
        QPen pen(Theme::current().text4, 1, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 10, 10);
        p.setPen(Theme::current().text3);
        QFont f = font();
        f.setPixelSize(10);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("sin logo"));
        return;
    }
    p.setPen(QPen(Theme::current().line, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 10, 10);
    // The image fits 46×46, leaving 4 pixels each side of the 54-pixel box; for example, 108×54
    // becomes 46×23 and is drawn at (4, 15.5).
    const QSizeF fit = QSizeF(m_image.size()).scaled(QSizeF(46, 46), Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit), m_image);
}

PerfilCard::PerfilCard(App& app, bool narrow, QWidget* parent) : Card(parent), m_app(app)
{
    setObjectName(QStringLiteral("perfilCard"));
    body()->setSpacing(12);
    body()->addWidget(label(QStringLiteral("Estos datos y el logo salen impresos en la parte de arriba de cada recibo, "
                                           "cuenta y cierre. Deja en blanco lo que no quieras que aparezca."),
                            "body", this));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    const Perfil& p = app.data().perfil.value();
    struct Box
    {
        const char* name;
        QString title, placeholder;
        QString Perfil::*field;
    };
    const Box boxes[] = {
        {"nombreEdit", QStringLiteral("Nombre del negocio"), QStringLiteral("Nombre que sale en el recibo"), &Perfil::nombre},
        {"rifEdit", QStringLiteral("RIF"), QStringLiteral("J-12345678-9"), &Perfil::rif},
        {"telEdit", QStringLiteral("Teléfono"), QStringLiteral("0212-5551234"), &Perfil::tel},
        {"dirEdit", QStringLiteral("Dirección"), QStringLiteral("Av. Principal, Local 1"), &Perfil::dir},
    };
    // The address is placed after the loop has counted the other boxes: with 3 columns i is 3 and
    // it takes row 1; with 1 column it takes row 3.
    const int cols = narrow ? 1 : 3;
    int i = 0;
    for (const Box& b : boxes) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(label(b.title, "label", this));
        auto* edit = new QLineEdit(p.*(b.field), this);
        edit->setObjectName(QString::fromLatin1(b.name));
        edit->setPlaceholderText(b.placeholder);
        cell->addWidget(edit);
        const bool whole = b.field == &Perfil::dir;
        if (whole) {
            // The address takes a whole row and does not advance i, so it never shares a row.
            grid->addLayout(cell, (i + cols - 1) / cols, 0, 1, cols);
        } else {
            grid->addLayout(cell, i / cols, i % cols);
            ++i;
        }
        // Stored as typed, at every keystroke; only this field changes.
        connect(edit, &QLineEdit::textEdited, this, [this, field = b.field](const QString& text) {
            // The profile is read again at each keystroke, so a logo loaded or another field typed
            // meanwhile is kept.
            Perfil next = m_app.data().perfil.value();
            next.*field = text;
            m_app.data().perfil.set(std::move(next));
        });
    }
    body()->addLayout(grid);

    body()->addWidget(label(QStringLiteral("Logo (sale en el recibo)"), "label", this));
    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(12);
    m_preview = new LogoPreview(this);
    logoRow->addWidget(m_preview);
    m_subir = button(QString(), "secondary", this);
    m_subir->setObjectName(QStringLiteral("subirLogoButton"));
    m_subir->setIcon(QIcon(iconPixmap(QStringLiteral("upload"), Theme::current().text, 16, 2, devicePixelRatioF())));
    logoRow->addWidget(m_subir);
    m_quitar = new QPushButton(QStringLiteral("Quitar"), this);
    m_quitar->setObjectName(QStringLiteral("quitarLogoButton"));
    m_quitar->setCursor(Qt::PointingHandCursor);
    m_quitar->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; "
                                           "font-weight: 700; padding: 6px; }")
                                .arg(Theme::css(colors::RED)));
    logoRow->addWidget(m_quitar);
    logoRow->addStretch();
    body()->addLayout(logoRow);

    connect(m_subir, &QPushButton::clicked, this, [this] {
        const QString path = chooseImage(this);
        // An empty path means the choice was cancelled.
        if (!path.isEmpty())
            cargarLogo(path);
    });
    connect(m_quitar, &QPushButton::clicked, this, [this] {
        // Removal is immediate, so the preview and buttons are refreshed here rather than through
        // the asynchronous path.
        Perfil next = m_app.data().perfil.value();
        next.logo.clear();
        m_app.data().perfil.set(std::move(next));
        refreshLogo();
    });
    refreshLogo();
}

void PerfilCard::cargarLogo(const QString& path)
{
    // The upload button stays disabled until the result comes back, so only one load runs at a
    // time from this card.
    m_subir->setEnabled(false);
    // These pointers become null if the card or the app is destroyed before the worker finishes.
    QPointer<PerfilCard> self(this);
    QPointer<App> app(&m_app);
    // The worker only decodes the file; it passes the pointers on without reading through them.
    QThreadPool::globalInstance()->start([self, app, path] {
        const std::optional<QString> url = kelu::cargarLogo(path);
        // Back on the interface thread, where the pointers may be read.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, app, url] {
                // A failed decode leaves the stored logo as it was.
                if (app && url) {
                    // Only the logo changes: what was typed meanwhile stays.
                    Perfil next = app->data().perfil.value();
                    next.logo = *url;
                    app->data().perfil.set(std::move(next));
                }
                // The card is only refreshed and its signal emitted while it still exists;
                // logoCargado reports whether decoding succeeded.
                if (self) {
                    self->m_subir->setEnabled(true);
                    self->refreshLogo();
                    emit self->logoCargado(url.has_value());
                }
            },
            Qt::QueuedConnection);
    });
}

void PerfilCard::refreshLogo()
{
    // The button text and the visibility of "Quitar" follow whether a logo is stored.
    const QString& logo = m_app.data().perfil.value().logo;
    m_preview->setLogo(logo);
    m_subir->setText(logo.isEmpty() ? QStringLiteral("Subir logo") : QStringLiteral("Cambiar logo"));
    m_quitar->setVisible(!logo.isEmpty());
}

} // namespace kelu
