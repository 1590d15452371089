// The backup card on a panel of its own, with a few automatic copies: after an export (green
// message) and after a file that is not a backup (coral message).
#include "host/backup_service.h"
#include "model/clock.h"
#include "shots.h"
#include "store/persistence.h"
#include "ui/admin/respaldo_card.h"
#include "ui/frame/widgets.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace kelu::shots {

void backups(const Context& c)
{
    if (c.narrow) return; // the card is the same in both layouts
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("copias"));
    Persistence persistence(tmp.filePath(QStringLiteral("kelu.db")),
                            std::make_shared<const BackupService>(folder));
    persistence.store().setText(QStringLiteral("kelu_bcv"), "36.5");
    persistence.store().flush();
    const BackupService service(folder);
    // Two copies of today, then earlier days, two of them with more than one copy.
    const QDate today = Clock::now().date();
    const std::pair<int, const char*> copies[] = {{0, "181502"}, {0, "134410"}, {1, "221931"}, {1, "120004"},
                                                  {2, "230118"}, {2, "090012"}, {5, "194530"}};
    for (const auto& [back, time] : copies)
        service.backup_write(QStringLiteral("kelu-comida-") +
                                 today.addDays(-back).toString(QStringLiteral("yyyyMMdd")) +
                                 QLatin1Char('-') + QLatin1StringView(time) + QStringLiteral(".json"),
                             QStringLiteral("{\"data\":{}}"));

    QWidget panel;
    panel.setObjectName(QStringLiteral("app"));
    panel.setAutoFillBackground(true);
    auto* box = new QVBoxLayout(&panel);
    box->setContentsMargins(24, 24, 24, 24);
    box->addWidget(label(QStringLiteral("COPIA DE SEGURIDAD"), "section", &panel));
    auto* card = new RespaldoCard(persistence, RespaldoHooks{}, &panel, &panel);
    box->addWidget(card);
    box->addStretch(1);
    panel.resize(620, 640);
    panel.show();
    QSignalSpy done(&card->state(), &RespaldoState::finished);
    card->state().refreshCopias();
    settle();
    save(&panel, QStringLiteral("respaldo-inicio-%1").arg(c.theme));

    card->state().respaldarAhora();
    QTRY_VERIFY_WITH_TIMEOUT(card->state().status() != COPIA_GUARDANDO, 5000);
    card->state().exportTo(tmp.filePath(QStringLiteral("KELU-respaldo.json")), 0);
    done.wait(5000);
    save(&panel, QStringLiteral("respaldo-ok-%1").arg(c.theme));
    card->state().respaldarAhora();
    QTRY_VERIFY_WITH_TIMEOUT(card->state().status() != COPIA_GUARDANDO, 5000);
    save(&panel, QStringLiteral("respaldo-sin-cambios-%1").arg(c.theme));
    auto* pregunta = new RestaurarCopiaDialog(&panel, IMPORT_PREGUNTA);
    save(&panel, QStringLiteral("respaldo-pregunta-%1").arg(c.theme));
    pregunta->close();
    auto* sinCopia = new RestaurarCopiaDialog(&panel, SIN_COPIA_PREGUNTA, QStringLiteral("Importar"),
                                              QStringLiteral("No"), false);
    save(&panel, QStringLiteral("respaldo-sin-copia-%1").arg(c.theme));
    sinCopia->close();
    settle();

    const QString bad = tmp.filePath(QStringLiteral("otro.json"));
    QFile f(bad);
    if (f.open(QIODevice::WriteOnly)) f.write("[1, 2, 3]");
    f.close();
    card->state().importFrom(bad);
    done.wait(5000);
    save(&panel, QStringLiteral("respaldo-fallo-%1").arg(c.theme));
}

} // namespace kelu::shots
