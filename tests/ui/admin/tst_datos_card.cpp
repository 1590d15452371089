// The "Datos compartidos" card on its own, over a kelu.ini in a temporary folder.
#include "ui/admin/datos_card.h"

#include "host/backup_service.h"
#include "pg_cluster.h"
#include "store/persistence.h"
#include "ui/frame/app_data.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace kelu;

namespace {

using Motor = DatosConfig::Motor;
const QString CERRADO = QStringLiteral("host=127.0.0.1 port=1 dbname=kelu user=kelu");

} // namespace

class TstDatosCard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    std::unique_ptr<QWidget> m_panel;
    DatosCard* m_card = nullptr;

    QString ini() const { return m_tmp.filePath(QStringLiteral("kelu.ini")); }
    void open()
    {
        m_panel = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_panel.get());
        m_card = new DatosCard(ini(), false, m_panel.get());
        column->addWidget(m_card);
        column->addStretch();
        m_panel->resize(760, 500);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    template <class T = QWidget> T* in(const QString& name)
    {
        auto* w = m_card->findChild<T*>(name);
        if (!w) qWarning("no %s", qPrintable(name));
        return w;
    }
    void click(const QString& name) { QTest::mouseClick(in<QPushButton>(name), Qt::LeftButton); }
    bool chosen(const QString& name) { return in(name)->property("chosen").toBool(); }
    QString linea() { return in<QLabel>(QStringLiteral("resultadoLabel"))->text(); }
    QString role() { return in(QStringLiteral("resultadoLabel"))->property("role").toString(); }
    void typeConexion(const QString& text)
    {
        auto* edit = in<QLineEdit>(QStringLiteral("conexionEdit"));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    DatosConfig leido()
    {
        QString p;
        const DatosConfig c = leerDatosConfig(ini(), &p);
        if (!p.isEmpty()) qWarning("%s", qPrintable(p));
        return c;
    }

  private slots:
    void cleanup()
    {
        m_panel.reset();
        QFile::remove(ini());
    }

    // The server's fields appear with its choice; a server that does not answer says so, and
    // trying writes nothing.
    void eligeServidorYPrueba()
    {
        open();
        QVERIFY(chosen(QStringLiteral("soloEquipoButton")));
        QVERIFY(!in(QStringLiteral("conexionEdit"))->isVisible());
        QVERIFY(!in(QStringLiteral("probarButton"))->isVisible());

        click(QStringLiteral("servidorButton"));
        QVERIFY(chosen(QStringLiteral("servidorButton")) && !chosen(QStringLiteral("soloEquipoButton")));
        QVERIFY(in(QStringLiteral("conexionEdit"))->isVisible());
        QVERIFY(!in(QStringLiteral("probarButton"))->isEnabled());
        QVERIFY(!in(QStringLiteral("guardarButton"))->isEnabled());

        typeConexion(CERRADO);
        QVERIFY(in(QStringLiteral("probarButton"))->isEnabled());
        click(QStringLiteral("probarButton"));
        QTRY_VERIFY(!m_card->state().probando());
        QVERIFY2(linea().startsWith(QStringLiteral("No se pudo conectar: ")), qPrintable(linea()));
        QCOMPARE(role(), QStringLiteral("error"));
        QVERIFY(!QFile::exists(ini()));
    }

    // "Guardar" tries the server first and writes only when it answers.
    void guardarServidor_data()
    {
        QTest::addColumn<QString>("conexion");
        QTest::addColumn<bool>("guarda");
        QTest::addRow("nothing listening") << CERRADO << false;
        // scripts/test.sh starts a throw-away PostgreSQL cluster and names it here.
        QTest::addRow("test server") << qEnvironmentVariable("KELU_TEST_PG") << true;
    }

    void guardarServidor()
    {
        QFETCH(QString, conexion);
        QFETCH(bool, guarda);
        if (conexion.isEmpty()) QSKIP("KELU_TEST_PG names no test server (scripts/test.sh starts one)");
        open();
        click(QStringLiteral("servidorButton"));
        typeConexion(conexion);
        click(QStringLiteral("guardarButton"));
        QVERIFY(m_card->state().probando());
        QVERIFY(!in(QStringLiteral("guardarButton"))->isEnabled()); // one try at a time
        QCOMPARE(linea(), QStringLiteral("Probando conexión…"));
        QTRY_VERIFY(!m_card->state().probando());
        if (guarda) {
            QCOMPARE(linea(),
                     QStringLiteral("Guardado en kelu.ini. KELU usará el servidor al volver a abrirse."));
            QCOMPARE(role(), QStringLiteral("ok"));
            QCOMPARE(leido(), (DatosConfig{Motor::Postgres, conexion}));
        } else {
            QVERIFY2(linea().startsWith(QStringLiteral("No se pudo conectar: ")) &&
                         linea().endsWith(QStringLiteral(" No se guardó nada.")),
                     qPrintable(linea()));
            QVERIFY(!QFile::exists(ini()));
        }
    }

    // A password typed into the connection is refused where it is typed.
    void contrasenaEscrita()
    {
        open();
        click(QStringLiteral("servidorButton"));
        typeConexion(QStringLiteral("postgresql://kelu:s3cr3t@10.0.0.5/kelu"));
        QCOMPARE(linea(), QStringLiteral("La conexión no puede llevar la contraseña: ponla en el archivo de "
                                         "contraseñas de PostgreSQL (.pgpass) del equipo."));
        QVERIFY(in(QStringLiteral("conexionEdit"))->property("invalid").toBool());
        QVERIFY(!in(QStringLiteral("probarButton"))->isEnabled());
        QVERIFY(!in(QStringLiteral("guardarButton"))->isEnabled());
        click(QStringLiteral("guardarButton"));
        QVERIFY(!m_card->state().probando());
        QVERIFY(!QFile::exists(ini()));
    }

    // The card shows kelu.ini as it is each time it is shown; going back to this machine keeps the
    // server's connection in the file for later.
    void volverAEsteEquipo()
    {
        open();
        QVERIFY(chosen(QStringLiteral("soloEquipoButton")));
        QString error;
        QVERIFY(guardarDatosConfig(ini(), {Motor::Postgres, CERRADO}, &error));
        m_panel->hide();
        m_panel->show();
        QVERIFY(chosen(QStringLiteral("servidorButton")));
        QCOMPARE(in<QLineEdit>(QStringLiteral("conexionEdit"))->text(), CERRADO);

        click(QStringLiteral("soloEquipoButton"));
        QVERIFY(!in(QStringLiteral("conexionEdit"))->isVisible());
        QVERIFY(in(QStringLiteral("guardarButton"))->isEnabled());
        click(QStringLiteral("guardarButton"));
        QCOMPARE(linea(), QStringLiteral("KELU usará los datos de este equipo al volver a abrirse."));
        QCOMPARE(leido(), (DatosConfig{Motor::Sqlite, CERRADO}));
    }

    // A setting in the file that cannot be used is told on the card, not shown as this machine.
    void archivoQueNoSirve()
    {
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[datos]\nmotor=postgres\nconexion=host=10.0.0.5 password=s3cr3t\n");
        f.close();
        open();
        QVERIFY(chosen(QStringLiteral("servidorButton")));
        QCOMPARE(in<QLineEdit>(QStringLiteral("conexionEdit"))->text(), QString());
        QVERIFY(linea().startsWith(QStringLiteral("La conexión no puede llevar la contraseña")));
        QCOMPARE(role(), QStringLiteral("error"));
    }

    // On this machine's data: its data goes to an empty server after a safety copy, and kelu.ini
    // then names the server. On the server: this terminal can be the one that keeps the copies.
    // Without the safety copy nothing is taken: the server is left as it was and this machine
    // stays on its own data.
    void llevarSinCopiaNoLlevaNada()
    {
        test::PgTestDb db;
        if (!db.ok())
            QSKIP(qPrintable(db.why()));
        QTemporaryDir here;
        QFile enLugarDeCarpeta(here.filePath(QStringLiteral("copias")));
        QVERIFY(enLugarDeCarpeta.open(QIODevice::WriteOnly));
        enLugarDeCarpeta.close();
        Persistence local(here.filePath(QStringLiteral("kelu.db")),
                          std::make_shared<const BackupService>(here.filePath(QStringLiteral("copias"))));
        AppData data(local.store());
        data.updateBcv(47.5);
        open();
        m_card->conectar(data, local);
        QSignalSpy mudado(m_card, &DatosCard::mudado);
        click(QStringLiteral("servidorButton"));
        typeConexion(db.conninfo());
        click(QStringLiteral("llevarButton"));
        QTRY_VERIFY_WITH_TIMEOUT(in<QLabel>(QStringLiteral("llevarLabel"))->text().contains(
                                     QStringLiteral("No se pudo guardar la copia de seguridad")),
                                 30000);
        QCOMPARE(in(QStringLiteral("llevarLabel"))->property("role").toString(), QStringLiteral("error"));
        QVERIFY(mudado.isEmpty());
        QVERIFY(m_panel->isEnabled());
        QCOMPARE(leido().motor, Motor::Sqlite);
        if (!db.exec(QStringLiteral("SELECT to_regclass('kelu_kv')")).isEmpty())
            QCOMPARE(db.exec(QStringLiteral("SELECT count(*) FROM kelu_kv")), QStringLiteral("0"));
        QVERIFY(db.lastError().isEmpty());
    }

    void llevarYGuardarCopias()
    {
        test::PgTestDb db;
        if (!db.ok())
            QSKIP(qPrintable(db.why()));
        const auto copias = std::make_shared<const BackupService>(m_tmp.filePath(QStringLiteral("copias")));
        {
            Persistence local(m_tmp.filePath(QStringLiteral("kelu.db")), copias);
            AppData data(local.store());
            data.updateBcv(47.5);
            open();
            m_card->conectar(data, local);
            QSignalSpy mudado(m_card, &DatosCard::mudado);
            QVERIFY(!in(QStringLiteral("llevarButton"))->isVisible());
            QVERIFY(!in(QStringLiteral("guardaCopiasButton"))->isVisible());
            click(QStringLiteral("servidorButton"));
            typeConexion(db.conninfo());
            QVERIFY(in(QStringLiteral("llevarButton"))->isVisible());
            click(QStringLiteral("llevarButton"));
            QVERIFY(!m_panel->isEnabled()); // nothing is done here while the data goes
            QTRY_VERIFY_WITH_TIMEOUT(in<QLabel>(QStringLiteral("llevarLabel"))->text().contains(
                                         QStringLiteral("están ahora en el servidor")),
                                     30000);
            QCOMPARE(leido().motor, Motor::Postgres);
            QCOMPARE(leido().conexion, db.conninfo());
            // The program is then opened again on the server.
            QCOMPARE(mudado.size(), 1);
            QVERIFY(!QDir(m_tmp.filePath(QStringLiteral("copias"))).entryList(QDir::Files).isEmpty());
        }
        Persistence shared(serverLocation(db.conninfo()), copias);
        QCOMPARE(*shared.store().text(QStringLiteral("kelu_bcv")), std::string("47.5"));
        AppData data(shared.store());
        open();
        m_card->conectar(data, shared);
        QVERIFY(in(QStringLiteral("guardaCopiasButton"))->isVisible());
        QVERIFY(!in(QStringLiteral("llevarButton"))->isVisible());
        // The machine the data came from keeps the copies, until another is marked.
        auto soloEste = [&] {
            QVERIFY(data.guardaCopias());
            QCOMPARE(data.guardaCopias()->id, idDeEsteEquipo());
            QVERIFY(data.guardaCopiasAqui(idDeEsteEquipo()));
            QVERIFY(!data.guardaCopiasAqui(QStringLiteral("otro")));
            QVERIFY(in<QPushButton>(QStringLiteral("guardaCopiasButton"))->isChecked());
            QVERIFY(in<QLabel>(QStringLiteral("copiasLabel"))->text().startsWith(QStringLiteral("Este equipo guarda")));
        };
        soloEste();
        click(QStringLiteral("guardaCopiasButton"));
        QVERIFY(!data.guardaCopias());
        QVERIFY(data.guardaCopiasAqui(QStringLiteral("otro")));
        click(QStringLiteral("guardaCopiasButton"));
        soloEste();
    }
};

QTEST_MAIN(TstDatosCard)
#include "tst_datos_card.moc"
