#include "app_info.h"
#include "backup_service.h"
#include "end_of_run.h"
#include "main_window.h"
#include "single_instance.h"
#include "store/persistence.h"
#include "translations.h"
#include "ui/frame/app.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <exception>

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

int run(int argc, char** argv)
{
    qInstallMessageHandler(messageHandler);
    QApplication::setApplicationName(kelu::app::IDENTIFIER);
    QApplication::setOrganizationName(QString());
    QApplication::setApplicationDisplayName(kelu::app::PRODUCT);
    QApplication::setApplicationVersion(kelu::app::VERSION);
    QApplication qapp(argc, argv);
    kelu::installQtSpanish(qapp);

    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dataDir.isEmpty())
        failStart(QStringLiteral("no se encontró la carpeta de datos del usuario"));
    kelu::SingleInstance instance(dataDir);
    if (!instance.acquired()) {
        QMessageBox::information(nullptr, kelu::app::PRODUCT,
                                 QStringLiteral("KELU ya está abierto en este equipo."));
        return EXIT_SUCCESS;
    }

    auto service = std::make_shared<const kelu::BackupService>();
    kelu::Persistence persistence(kelu::Store::defaultPath(), service);

    kelu::MainWindow window;
    auto* app = new kelu::App(persistence);
    window.setCentralWidget(app);
    QObject::connect(&window, &kelu::MainWindow::hidden, &persistence,
                     [&persistence] { persistence.backups().scheduleBackup(); });
    kelu::EndOfRun end(persistence, window);
    QObject::connect(&persistence, &kelu::Persistence::storageFull, &window, [&window](bool showAlert) {
        if (showAlert)
            QMessageBox::warning(&window, kelu::app::PRODUCT, kelu::STORAGE_FULL_TEXT);
    });
    window.centreOnScreen();
    window.show();
    window.activateWindow();

    const auto state = persistence.store().openState();
    if (state == kelu::StoreDb::OpenState::Damaged)
        QMessageBox::warning(&window, kelu::app::PRODUCT,
                             QStringLiteral("Los datos guardados estaban dañados y no se pudieron leer. El archivo se "
                                            "guardó aparte en:\n%1\n\nKELU empezó con datos nuevos; puedes restaurar "
                                            "una copia automática desde Administrador.")
                                 .arg(persistence.store().movedTo()));
    else if (state == kelu::StoreDb::OpenState::Unavailable)
        QMessageBox::warning(&window, kelu::app::PRODUCT,
                             QStringLiteral("No se pudo abrir el almacenamiento de datos (%1). Los cambios de esta "
                                            "sesión solo quedarán en las copias automáticas.")
                                 .arg(persistence.store().openError()));
    if (end.quitting()) // a signal arrived while a start-up message was shown
        return EXIT_SUCCESS;
    return qapp.exec();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        failStart(QString::fromLocal8Bit(e.what()));
    }
    return EXIT_FAILURE;
}
