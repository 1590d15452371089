#include "app_info.h"
#include "backup_service.h"
#include "end_of_run.h"
#include "main_window.h"
#include "quit_signals.h"
#include "single_instance.h"
#include "store/datos_config.h"
#include "store/persistence.h"
#include "store/store_notices.h"
#include "translations.h"
#include "ui/frame/app.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

void failStart(const QString& cause)
{
    std::fprintf(stderr, "error al ejecutar la aplicación KELU: %s\n", cause.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Qt ends the program on a fatal error (no display, no platform plugin); say so in our words.
void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtFatalMsg)
        failStart(msg);
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

// With KELU_STARTUP_TRACE set, says on stdout when the window was first painted and when every
// list was read (for the start-up benchmark; nothing else reads it).
class FirstPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the rest of the window is painted in the same pass, before this runs.
            QMetaObject::invokeMethod(this, [] { trace("first-paint"); }, Qt::QueuedConnection);
        }
        return false;
    }
    static void trace(const char* what)
    {
        std::printf("kelu-startup %s\n", what);
        std::fflush(stdout);
    }
};

// again: set to the program and its arguments when this run ends only to open again.
int run(int argc, char** argv, QStringList* again)
{
    qInstallMessageHandler(messageHandler);
    QApplication::setApplicationName(kelu::app::IDENTIFIER);
    QApplication::setOrganizationName(QString());
    QApplication::setApplicationDisplayName(kelu::app::PRODUCT);
    QApplication::setApplicationVersion(kelu::app::VERSION);
    // The menu entry's name: Wayland desktops match the window to kelu.desktop by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelu"));
    QApplication qapp(argc, argv);
    kelu::installQtSpanish(qapp);
    // From here on a termination signal is a normal end; until the frame exists there is nothing
    // to back up, so it only ends the event loop (and a start-up dialog with it).
    kelu::QuitSignals quitSignals;
    bool quitEarly = false;
    auto early = QObject::connect(&quitSignals, &kelu::QuitSignals::received, &qapp, [&quitEarly] {
        quitEarly = true;
        QCoreApplication::exit(0);
    });

    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dataDir.isEmpty())
        failStart(QStringLiteral("no se encontró la carpeta de datos del usuario"));
    kelu::SingleInstance instance(dataDir);
    if (!instance.acquired()) {
        QMessageBox::information(nullptr, kelu::app::PRODUCT,
                                 QStringLiteral("KELU ya está abierto en este equipo."));
        return EXIT_SUCCESS;
    }

    // kelu.ini beside the program may put this terminal on the restaurant's shared server. A
    // setting that cannot be used stops the start: the terminal never runs on other data unasked.
    QString problema;
    const kelu::DatosConfig datos = kelu::leerDatosConfig(kelu::datosIniPath(), &problema);
    if (!problema.isEmpty()) {
        QMessageBox::critical(nullptr, kelu::app::PRODUCT,
                              QStringLiteral("%1\n\n(%2)").arg(problema, QDir::toNativeSeparators(kelu::datosIniPath())));
        return EXIT_FAILURE;
    }
    const bool server = datos.motor == kelu::DatosConfig::Motor::Postgres;
    const QString where = server ? kelu::serverLocation(datos.conexion) : kelu::Store::defaultPath();

    auto service = std::make_shared<const kelu::BackupService>();
    // A store that exists but cannot be opened now is never replaced by an empty one: the owner
    // retries or leaves.
    std::unique_ptr<kelu::Persistence> opened;
    for (;;) {
        opened = std::make_unique<kelu::Persistence>(where, service);
        if (opened->store().openState() != kelu::StoreDb::OpenState::Failed)
            break;
        const QString error = opened->store().openError();
        QMessageBox box(QMessageBox::Critical, kelu::app::PRODUCT,
                        server ? kelu::serverOpenFailedText(error) : kelu::openFailedText(error));
        QAbstractButton* retry = box.addButton(QStringLiteral("Reintentar"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Salir"), QMessageBox::RejectRole);
        box.exec();
        opened.reset();
        if (box.clickedButton() != retry || quitEarly)
            return EXIT_SUCCESS;
    }
    kelu::Persistence& persistence = *opened;

    kelu::MainWindow window;
    auto* app = new kelu::App(persistence);
    window.setCentralWidget(app);
    window.setMayClose([app] { return app->puedeSalir(); });
    QObject::connect(&window, &kelu::MainWindow::hidden, &persistence,
                     [&persistence] { persistence.backups().scheduleBackup(); });
    // On the shared database one terminal keeps the automatic copies (any terminal may be named).
    auto copias = [&persistence, app, server] {
        // This machine's id is made (and kept in its settings) only for the shared database.
        persistence.setKeepsCopies(!server || app->data().guardaCopiasAqui(kelu::idDeEsteEquipo()));
    };
    copias();
    QObject::connect(app, &kelu::App::copiasCambiadas, &persistence, copias);
    // Once this machine's data is on the server, nothing more may be stored here: KELU opens again
    // on the server (the window's usual end first: copies, the unprinted-documents question).
    bool reabrir = false;
    QObject::connect(
        app, &kelu::App::reabrir, &window,
        [&window, &reabrir] {
            reabrir = true;
            window.setEnabled(true); // kept still while the data was taken
            QMessageBox::information(&window, kelu::app::PRODUCT,
                                     QStringLiteral("Los datos de este equipo están ahora en el servidor. KELU se "
                                                    "cerrará y se abrirá de nuevo para trabajar con el servidor."));
            window.close();
        },
        Qt::QueuedConnection);
    QObject::disconnect(early);
    if (quitEarly)
        return EXIT_SUCCESS;
    kelu::EndOfRun end(persistence, window, quitSignals);
    QObject::connect(&persistence, &kelu::Persistence::storageFull, &window, [&window, server](bool show, bool saved) {
        if (show)
            QMessageBox::warning(&window, kelu::app::PRODUCT,
                                 server ? kelu::serverRefusedText(saved) : kelu::storageFullText(saved));
    });
    // Shown while another program holds the file, without stopping the cashier.
    QPointer<QMessageBox> busyBox;
    QObject::connect(&persistence, &kelu::Persistence::busy, &window, [&window, &busyBox](bool waiting) {
        if (waiting && !busyBox) {
            busyBox = new QMessageBox(QMessageBox::Warning, kelu::app::PRODUCT, kelu::busyText(), QMessageBox::Ok,
                                      &window);
            busyBox->setAttribute(Qt::WA_DeleteOnClose);
            busyBox->setModal(false);
            busyBox->show();
        } else if (!waiting && busyBox) {
            busyBox->close();
        }
    });
    // The window's last size and place belong to this machine, not to the restaurant's data.
    QSettings ventana(QSettings::UserScope, kelu::app::IDENTIFIER, QStringLiteral("ventana"));
    window.openAt(ventana.value(QStringLiteral("geometria")).toByteArray());
    QObject::connect(&window, &kelu::MainWindow::closing, &window,
                     [&window, &ventana] { ventana.setValue(QStringLiteral("geometria"), window.saveGeometry()); });
    if (qEnvironmentVariableIsSet("KELU_STARTUP_TRACE")) {
        app->installEventFilter(new FirstPaint(app));
        QObject::connect(app, &kelu::App::dataRead, app, [] { FirstPaint::trace("lists-read"); },
                         Qt::SingleShotConnection);
    }
    window.show();
    window.activateWindow();

    const auto state = persistence.store().openState();
    if (const QStringList damaged = persistence.store().damagedFiles(); !damaged.isEmpty())
        QMessageBox::warning(&window, kelu::app::PRODUCT,
                             kelu::damagedText(damaged, persistence.store().movedTo()));
    if (state == kelu::StoreDb::OpenState::Unavailable)
        QMessageBox::warning(&window, kelu::app::PRODUCT,
                             QStringLiteral("No se pudo abrir el almacenamiento de datos (%1). Los cambios de esta "
                                            "sesión solo quedarán en las copias automáticas.")
                                 .arg(persistence.store().openError()));
    // Known once every list is read, which is after the first paint; until then no screen can
    // change a list.
    auto unreadableNotice = [&window, &persistence, app] {
        if (const QStringList unreadable = app->data().unreadable(); !unreadable.isEmpty()) {
            persistence.backups().keepUnreadableCopy(unreadable);
            QMessageBox::warning(&window, kelu::app::PRODUCT, kelu::unreadableNotice(unreadable));
        }
    };
    if (app->data().listsRead())
        unreadableNotice();
    else
        QObject::connect(app, &kelu::App::dataRead, &window, unreadableNotice, Qt::SingleShotConnection);
    if (end.quitting()) // a signal arrived while a start-up message was shown
        return EXIT_SUCCESS;
    const int code = qapp.exec();
    if (reabrir && code == EXIT_SUCCESS && !end.quitting())
        *again = QStringList{QCoreApplication::applicationFilePath()} + QCoreApplication::arguments().mid(1);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        QStringList again;
        const int code = run(argc, argv, &again);
        // Only now, with this run's hold on the data folder let go, can the next one start.
        if (!again.isEmpty())
            QProcess::startDetached(again.first(), again.mid(1));
        return code;
    } catch (const std::exception& e) {
        failStart(QString::fromLocal8Bit(e.what()));
    }
    return EXIT_FAILURE;
}
