/*
 * Builds the backup card's widgets on top of a RespaldoState. The buttons call into that state:
 * exportTo, importFrom, restaurarCopia and respaldarAhora. The state's changed signal drives
 * refresh(), which updates the message, turns the buttons off while busy, switches the wait cursor
 * and then refreshes the copies panel. Every replacement of data is first confirmed in a
 * RestaurarCopiaDialog, and its handler reaches the state through a QPointer, so a state destroyed
 * meanwhile is never called. File paths come from a file dialog, unless a path was set in advance;
 * such a path answers one chooser only.
 */
#include "respaldo_card.h"

#include "model/clock.h"
#include "ui/frame/app.h"
#include "ui/frame/icons.h"
#include "ui/frame/theme.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kelu {

namespace {

// Function-local statics keep each preset answer until take() empties the slot, so one set path
// answers exactly one chooser.
std::optional<QString>& nextSavePath()
{
    static std::optional<QString> path;
    return path;
}

std::optional<QString>& nextOpenPath()
{
    static std::optional<QString> path;
    return path;
}

// Precondition: the slot holds a value; both callers check it first.
QString take(std::optional<QString>& slot)
{
    QString out = *slot;
    slot.reset();
    return out;
}

// The user's downloads folder, or documents when there is none.
QString saveFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir;
}

QPushButton* iconButton(const QString& text, const char* kind, const QString& icon, const QColor& color,
                        QWidget* parent)
{
    auto* b = button(text, kind, parent);
    b->setIcon(QIcon(iconPixmap(icon, color, 16, 2, parent->devicePixelRatioF())));
    return b;
}

} // namespace

// An empty path still fills the slot, and descargar then returns on path.isEmpty(), exactly as if
// the dialog had been cancelled.
void setNextRespaldoSavePath(const QString& path)
{
    nextSavePath() = path;
}

void setNextRespaldoOpenPath(const QString& path)
{
    nextOpenPath() = path;
}

RestaurarCopiaDialog::RestaurarCopiaDialog(QWidget* over, const QString& question, const QString& yesText,
                                           const QString& noText, bool yesByDefault)
    : Overlay(over)
{
    setObjectName(QStringLiteral("restaurarCopiaDialog"));
    auto* box = new QVBoxLayout(this);
    box->setAlignment(Qt::AlignCenter);
    auto* card = new Card(this);
    card->setFixedWidth(380);
    card->body()->addWidget(label(question, "body", card));
    auto* row = new QHBoxLayout;
    // The answer by default is the one drawn as the main action.
    auto* cancel = button(noText, yesByDefault ? "secondary" : "primary", card);
    cancel->setObjectName(QStringLiteral("cancelarButton"));
    auto* yes = button(yesText, yesByDefault ? "primary" : "secondary", card);
    yes->setObjectName(QStringLiteral("confirmarButton"));
    row->addWidget(cancel, 1);
    row->addWidget(yes, 1);
    card->body()->addLayout(row);
    box->addWidget(card);
    setCard(card);
    // Only the yes button emits confirmed, and it does so before closing; any other way out just
    // closes.
    connect(cancel, &QPushButton::clicked, this, &Overlay::close);
    connect(yes, &QPushButton::clicked, this, [this] {
        emit confirmed();
        close();
    });
    show();
    raise();
    (yesByDefault ? yes : cancel)->setFocus();
}

CopiasAuto::CopiasAuto(RespaldoState& state, QWidget* over, QWidget* parent)
    : QWidget(parent), m_state(state), m_over(over)
{
    setObjectName(QStringLiteral("copiasAuto"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 14, 0, 0);
    box->setSpacing(8);
    box->addWidget(label(COPIAS_LINEA, "caption", this));
    auto* row = new QHBoxLayout;
    m_ahora = button(QStringLiteral("Respaldar ahora"), "ghost", this);
    m_ahora->setObjectName(QStringLiteral("respaldarAhoraButton"));
    m_ahora->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_ahora, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The status keeps its place, empty or not, so the button never moves when it shows.
    m_status = label(QString(), "hint", this);
    m_status->setObjectName(QStringLiteral("copiasStatusLabel"));
    m_status->setMinimumHeight(m_ahora->sizeHint().height());
    row->addWidget(m_status, 1);
    box->addLayout(row);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    box->addLayout(m_rows);
    connect(m_ahora, &QPushButton::clicked, this, [this] { m_state.respaldarAhora(); });
    refresh();
}

void CopiasAuto::refresh()
{
    // The whole panel is hidden when there is no backup service.
    setVisible(m_state.hasCopias());
    m_status->setText(m_state.status());
    m_ahora->setEnabled(!m_state.busy());
    const CopiasPorDia filas = m_state.filas();
    const QStringList shown = filas.hoy + filas.dias;
    // Rows are rebuilt only when the names change or the same names split at a different place,
    // for example when the date moves on and a copy leaves today's group; otherwise the existing
    // widgets stay.
    if (shown != m_shown || filas.hoy.size() != m_hoy) {
        m_shown = shown;
        m_hoy = filas.hoy.size();
        clearLayout(m_rows);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QString& name = shown.at(i);
            // The earlier-days caption goes above the first row past today's copies; with no
            // earlier days, i never reaches m_hoy and no caption is added.
            if (i == m_hoy) {
                // Under today's copies, one row per earlier day.
                if (m_hoy > 0) m_rows->addSpacing(6);
                auto* dias = label(COPIAS_DIAS, "caption", this);
                dias->setObjectName(QStringLiteral("copiasDiasLabel"));
                m_rows->addWidget(dias);
            }
            auto* line = new QWidget(this);
            line->setObjectName(QStringLiteral("copiaRow"));
            line->setProperty("copia", name);
            auto* h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            auto* fecha = label(copiaFecha(name), "body", line);
            fecha->setObjectName(QStringLiteral("copiaFechaLabel"));
            h->addWidget(fecha, 1);
            auto* restaurar = button(QStringLiteral("Restaurar"), "accent", line);
            restaurar->setObjectName(QStringLiteral("restaurarCopiaButton"));
            restaurar->setProperty("copia", name);
            h->addWidget(restaurar);
            connect(restaurar, &QPushButton::clicked, this, [this, name] { askRestore(name); });
            m_rows->addWidget(line);
        }
    }
    // Enablement is updated on every call, even when the rows were not rebuilt; the buttons are
    // found by object name.
    for (auto* b : findChildren<QPushButton*>(QStringLiteral("restaurarCopiaButton")))
        b->setEnabled(!m_state.busy());
}

void CopiasAuto::askRestore(const QString& name)
{
    if (m_state.busy()) return;
    auto* dialog = new RestaurarCopiaDialog(m_over);
    // If the state is gone by the time the owner confirms, the confirmation does nothing.
    QPointer<RespaldoState> state(&m_state);
    connect(dialog, &RestaurarCopiaDialog::confirmed, this, [state, name] {
        if (state) state->restaurarCopia(name);
    });
}

RespaldoCard::RespaldoCard(Persistence& persistence, RespaldoHooks hooks, QWidget* over, QWidget* parent)
    : Card(parent), m_state(persistence, std::move(hooks)), m_over(over)
{
    setObjectName(QStringLiteral("respaldoCard"));
    auto* intro =
        label(QStringLiteral("Descarga <b>todos los datos del negocio</b> (menú, ingredientes, ventas, "
                             "compras, mesas y ajustes) en un solo archivo. Sirve para pasarte a otra PC, "
                             "protegerte de un daño del equipo, o restaurar después de formatear."),
              "body", this);
    intro->setTextFormat(Qt::RichText);
    body()->addWidget(intro);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_descargar = iconButton(QStringLiteral("Descargar respaldo"), "primary", QStringLiteral("download"),
                             colors::INK, this);
    m_descargar->setObjectName(QStringLiteral("descargarButton"));
    m_restaurar = iconButton(QStringLiteral("Restaurar desde archivo"), "secondary", QStringLiteral("upload"),
                             Theme::current().text, this);
    m_restaurar->setObjectName(QStringLiteral("restaurarArchivoButton"));
    row->addWidget(m_descargar);
    row->addWidget(m_restaurar);
    row->addStretch(1);
    body()->addLayout(row);
    m_message = label(QString(), "body", this);
    m_message->setObjectName(QStringLiteral("respaldoMessageLabel"));
    body()->addWidget(m_message);
    // The panel shares this card's state, so one changed signal updates both.
    m_copias = new CopiasAuto(m_state, over, this);
    body()->addWidget(m_copias);
    connect(m_descargar, &QPushButton::clicked, this, &RespaldoCard::descargar);
    connect(m_restaurar, &QPushButton::clicked, this, &RespaldoCard::restaurarArchivo);
    connect(&m_state, &RespaldoState::changed, this, &RespaldoCard::refresh);
    connect(&m_state, &RespaldoState::sinCopiaPregunta, this, &RespaldoCard::askSinCopia);
    refresh();
    // The list is read off the interface thread; the rows appear when its changed signal arrives.
    m_state.refreshCopias();
}

RespaldoCard::~RespaldoCard()
{
    // Qt stacks override cursors, so a cursor still pushed when the card goes would otherwise stay
    // for the whole application.
    if (m_waitCursor) QApplication::restoreOverrideCursor();
}

void RespaldoCard::refresh()
{
    m_message->setText(m_state.message());
    m_message->setVisible(!m_state.message().isEmpty());
    setTone(m_message, m_state.messageNeutral() ? "" : m_state.messageOk() ? "green" : "coral");
    m_descargar->setEnabled(!m_state.busy());
    m_restaurar->setEnabled(!m_state.busy());
    // m_waitCursor records whether one override is pushed, which keeps set and restore paired
    // however often refresh runs.
    if (m_state.busy() != m_waitCursor) {
        m_waitCursor = m_state.busy();
        if (m_waitCursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    m_copias->refresh();
}

void RespaldoCard::descargar()
{
    if (m_state.busy()) return;
    // The same ms gives the suggested file name and goes to exportTo, so the name and the date
    // written inside agree.
    const std::int64_t ms = Clock::nowMs();
    const QString suggested = saveFolder() + QLatin1Char('/') + respaldoFileName(ms);
    const QString path =
        nextSavePath() ? take(nextSavePath())
                       : QFileDialog::getSaveFileName(this, QStringLiteral("Guardar respaldo"), suggested,
                                                      QStringLiteral("Respaldo de KELU (*.json)"));
    // Empty means the dialog was cancelled or the preset path was empty.
    if (path.isEmpty()) return;
    m_state.exportTo(path, ms);
}

void RespaldoCard::restaurarArchivo()
{
    if (m_state.busy()) return;
    const QString path =
        nextOpenPath()
            ? take(nextOpenPath())
            : QFileDialog::getOpenFileName(this, QStringLiteral("Restaurar desde archivo"), saveFolder(),
                                           QStringLiteral("Respaldo de KELU (*.json)"));
    if (path.isEmpty()) return;
    // The file's PIN, settings and lists take the place of the current ones: asked first, as
    // before a copy is restored.
    auto* dialog = new RestaurarCopiaDialog(m_over, IMPORT_PREGUNTA);
    QPointer<RespaldoState> state(&m_state);
    connect(dialog, &RestaurarCopiaDialog::confirmed, this, [state, path] {
        if (state) state->importFrom(path);
    });
}

void RespaldoCard::askSinCopia()
{
    // Here "No" is the default and gets the focus.
    auto* dialog = new RestaurarCopiaDialog(m_over, SIN_COPIA_PREGUNTA, QStringLiteral("Importar"),
                                            QStringLiteral("No"), false);
    QPointer<RespaldoState> state(&m_state);
    connect(dialog, &RestaurarCopiaDialog::confirmed, this, [state] {
        if (state) state->importarSinCopia(true);
    });
    // Closed any other way (No, Escape, a click outside): nothing is imported.
    connect(dialog, &Overlay::closed, this, [state] {
        if (state) state->importarSinCopia(false);
    });
}

QWidget* makeRespaldoCard(App& app, QWidget* parent)
{
    RespaldoHooks hooks;
    // The app becomes the context RespaldoState checks before calling either hook and uses for its
    // restart timer.
    hooks.context = &app;
    QPointer<App> a(&app);
    // Through the QPointer, both hooks do nothing once the app is destroyed.
    hooks.restart = [a] {
        if (a) a->restart();
    };
    // Nothing the user does may reach the old lists once their data is being replaced.
    hooks.hold = [a](bool hold) {
        if (a) a->setEnabled(!hold);
    };
    // The app is also the widget the dialogs are drawn over.
    return new RespaldoCard(app.persistence(), std::move(hooks), &app, parent);
}

} // namespace kelu
