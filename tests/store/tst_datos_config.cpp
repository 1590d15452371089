// kelu.ini's [datos]: which store this terminal opens, written by hand or by the card.
#include "store/datos_config.h"
#include "ui/frame/pin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace kelu;

namespace {

using Motor = DatosConfig::Motor;

const QString CONTRASENA = QStringLiteral("La conexión no puede llevar la contraseña: ponla en el archivo de "
                                          "contraseñas de PostgreSQL (.pgpass) del equipo.");
const QString NO_SE_ENTIENDE =
    QStringLiteral("La conexión no se entiende: escríbela como host=192.168.1.10 dbname=kelu user=kelu.");
const QString SECRETO = QStringLiteral("s3cr3t");

QByteArray leerArchivo(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void escribirArchivo(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TstDatosConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString ini() const { return m_tmp.filePath(QStringLiteral("kelu.ini")); }

  private slots:
    void cleanup() { QFile::remove(ini()); }

    void leer_data()
    {
        QTest::addColumn<QByteArray>("archivo"); // "<absent>": no file
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("conexion");
        QTest::addColumn<QString>("problema");
        const int sqlite = int(Motor::Sqlite), postgres = int(Motor::Postgres);
        QTest::addRow("no file") << QByteArray("<absent>") << sqlite << QString() << QString();
        QTest::addRow("empty file") << QByteArray() << sqlite << QString() << QString();
        QTest::addRow("only the PIN")
            << QByteArray("[seguridad]\npin_por_defecto=4826\n") << sqlite << QString() << QString();
        QTest::addRow("section without motor")
            << QByteArray("[datos]\n; nada aún\n") << sqlite << QString() << QString();
        QTest::addRow("sqlite") << QByteArray("[datos]\nmotor=sqlite\n") << sqlite << QString() << QString();
        QTest::addRow("server")
            << QByteArray("[datos]\nmotor=postgres\nconexion=host=10.0.0.5 dbname=kelu user=kelu\n")
            << postgres << "host=10.0.0.5 dbname=kelu user=kelu" << QString();
        QTest::addRow("as a person may write it")
            << QByteArray(
                   "\xEF\xBB\xBF[Datos]\r\n  Motor = PostgreSQL\r\nConexión = \"host=caja dbname=kelu\"\r\n")
            << postgres << "host=caja dbname=kelu" << QString();
        QTest::addRow("URI") << QByteArray(
                                    "[datos]\nmotor=postgres\nconexion=postgresql://kelu@10.0.0.5:5433/"
                                    "kelu?sslmode=require\n")
                             << postgres << "postgresql://kelu@10.0.0.5:5433/kelu?sslmode=require"
                             << QString();
        QTest::addRow("another section's keys")
            << QByteArray("[otra]\nmotor=postgres\n[datos]\nmotor=sqlite\n") << sqlite << QString()
            << QString();
        QTest::addRow("unknown motor")
            << QByteArray("[datos]\nmotor=MySQL\nconexion=host=a\n") << sqlite << QString()
            << "kelu.ini dice motor=«mysql», que KELU no conoce: escribe motor=sqlite o motor=postgres.";
        QTest::addRow("server without connection")
            << QByteArray("[datos]\nmotor=postgres\nconexion=\n") << postgres << QString()
            << "kelu.ini dice motor=postgres pero no dice cómo llegar al servidor: falta conexion=host=… "
               "dbname=… user=….";
        QTest::addRow("password keyword")
            << QByteArray("[datos]\nmotor=postgres\nconexion=host=a user=kelu password=s3cr3t\n") << postgres
            << QString() << CONTRASENA;
        QTest::addRow("password in URI")
            << QByteArray("[datos]\nmotor=postgres\nconexion=postgresql://kelu:s3cr3t@"
                          "10.0.0.5/kelu\n")
            << postgres << QString() << CONTRASENA;
        QTest::addRow("unreadable connection")
            << QByteArray("[datos]\nmotor=postgres\nconexion=host=a password='s3cr3t\n") << postgres
            << QString() << NO_SE_ENTIENDE;
        // Nothing is connected to: the password is only kept out.
        QTest::addRow("password beside sqlite")
            << QByteArray("[datos]\nmotor=sqlite\nconexion=host=a password=s3cr3t\n") << sqlite << QString()
            << QString();
    }

    void leer()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(int, motor);
        QFETCH(QString, conexion);
        QFETCH(QString, problema);
        if (archivo != "<absent>") escribirArchivo(ini(), archivo);
        QString dicho = QStringLiteral("<untouched>");
        const DatosConfig c = leerDatosConfig(ini(), &dicho);
        QCOMPARE(int(c.motor), motor);
        QCOMPARE(c.conexion, conexion);
        QCOMPARE(dicho, problema);
        QVERIFY(!dicho.contains(SECRETO));
    }

    // What the card writes reads back the same, and stays a line a person can read and edit.
    void idaYVuelta_data()
    {
        QTest::addColumn<QString>("conexion");
        QTest::addRow("keywords") << "host=10.0.0.5 dbname=kelu user=kelu";
        QTest::addRow("quoted value") << "host=10.0.0.5 dbname=kelu user=kelu application_name='caja 2'";
        QTest::addRow("URI")
            << "postgresql://kelu@servidor.local:5433/kelu?sslmode=require&connect_timeout=3";
        QTest::addRow("ñ and a comma") << "host=10.0.0.5 dbname=caña,2 user=kelu";
    }

    void idaYVuelta()
    {
        QFETCH(QString, conexion);
        QString error;
        QVERIFY2(guardarDatosConfig(ini(), {Motor::Postgres, conexion}, &error), qPrintable(error));
        QCOMPARE(leerArchivo(ini()),
                 QByteArray("[datos]\nmotor=postgres\nconexion=" + conexion.toUtf8() + "\n"));
        QString problema;
        QCOMPARE(leerDatosConfig(ini(), &problema), (DatosConfig{Motor::Postgres, conexion}));
        QCOMPARE(problema, QString());
    }

    // The rest of the file is the owner's or the installer's: every line of it stays as it was.
    void otrasLineasSeQuedan_data()
    {
        QTest::addColumn<QByteArray>("inicio");
        QTest::addColumn<QByteArray>("fin");
        QTest::addRow("LF") << QByteArray() << QByteArray("\n");
        QTest::addRow("BOM and CRLF") << QByteArray("\xEF\xBB\xBF") << QByteArray("\r\n");
    }

    void otrasLineasSeQuedan()
    {
        QFETCH(QByteArray, inicio);
        QFETCH(QByteArray, fin);
        const auto lineas = [&](const QByteArrayList& l) -> QByteArray { return inicio + l.join(fin) + fin; };
        escribirArchivo(ini(), lineas({"; KELU de la caja 2", "[seguridad]", "pin_por_defecto=4826", "",
                                       "[datos]", "motor=sqlite", "copias=esta", "conexion=host=viejo", "",
                                       "[otra]", "motor=sqlite"}));
        QString error;
        QVERIFY2(
            guardarDatosConfig(ini(), {Motor::Postgres, QStringLiteral("host=10.0.0.5 dbname=kelu")}, &error),
            qPrintable(error));
        QCOMPARE(leerArchivo(ini()),
                 lineas({"; KELU de la caja 2", "[seguridad]", "pin_por_defecto=4826", "", "[datos]",
                         "motor=postgres", "conexion=host=10.0.0.5 dbname=kelu", "copias=esta", "", "[otra]",
                         "motor=sqlite"}));
        // The installation's PIN is still read from the same file.
        QCOMPARE(pin::readDefaultPin(ini()).pin, QStringLiteral("4826"));

        // Back to this machine; a file without the section gets it at the end.
        QVERIFY(guardarDatosConfig(ini(), {Motor::Sqlite, {}}, &error));
        QCOMPARE(leerArchivo(ini()),
                 lineas({"; KELU de la caja 2", "[seguridad]", "pin_por_defecto=4826", "", "[datos]",
                         "motor=sqlite", "copias=esta", "", "[otra]", "motor=sqlite"}));
        escribirArchivo(ini(), lineas({"[seguridad]", "pin_por_defecto=4826"}));
        QVERIFY(guardarDatosConfig(ini(), {Motor::Sqlite, {}}, &error));
        QCOMPARE(leerArchivo(ini()),
                 lineas({"[seguridad]", "pin_por_defecto=4826", "", "[datos]", "motor=sqlite"}));
    }

    // A password in the file would sit in clear beside the program: it goes to .pgpass instead, and
    // no message repeats it.
    void contrasenaRechazada_data()
    {
        QTest::addColumn<QString>("conexion");
        QTest::addRow("keyword") << "host=10.0.0.5 dbname=kelu user=kelu password=s3cr3t";
        QTest::addRow("quoted keyword") << "host=10.0.0.5 password = 's3cr3t' user=kelu";
        QTest::addRow("URI") << "postgresql://kelu:s3cr3t@10.0.0.5/kelu";
        QTest::addRow("URI parameter") << "postgresql://kelu@10.0.0.5/kelu?password=s3cr3t";
        QTest::addRow("key passphrase") << "host=10.0.0.5 sslmode=verify-full sslpassword=s3cr3t";
    }

    void contrasenaRechazada()
    {
        QFETCH(QString, conexion);
        escribirArchivo(ini(), "[datos]\nmotor=sqlite\n");
        QVERIFY(llevaContrasena(conexion));
        QCOMPARE(problemaConexion(conexion), CONTRASENA);
        for (const Motor m : {Motor::Postgres, Motor::Sqlite}) {
            QString error;
            QVERIFY(!guardarDatosConfig(ini(), {m, conexion}, &error));
            QCOMPARE(error, CONTRASENA);
        }
        QCOMPARE(leerArchivo(ini()), QByteArray("[datos]\nmotor=sqlite\n"));
        // Not even tried: the password would be sent.
        QCOMPARE(probarConexion(conexion), CONTRASENA);
    }

    void noSeGuarda_data()
    {
        QTest::addColumn<QString>("conexion");
        QTest::addColumn<QString>("error");
        QTest::addRow("empty") << "  "
                               << "Falta la conexión con el servidor.";
        QTest::addRow("unreadable") << "host=a port" << NO_SE_ENTIENDE;
        QTest::addRow("two lines") << "host=a\n[seguridad]\npin_por_defecto=1111"
                                   << "La conexión va en una sola línea.";
    }

    void noSeGuarda()
    {
        QFETCH(QString, conexion);
        QFETCH(QString, error);
        QString dicho;
        QVERIFY(!guardarDatosConfig(ini(), {Motor::Postgres, conexion}, &dicho));
        QCOMPARE(dicho, error);
        QVERIFY(!QFile::exists(ini()));
    }

    void carpetaNoEscribible_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<bool>("soloLectura");
        QTest::addRow("missing folder") << m_tmp.filePath(QStringLiteral("no-existe")) << false;
        QTest::addRow("a file, not a folder") << m_tmp.filePath(QStringLiteral("archivo")) << false;
        QTest::addRow("read-only folder") << m_tmp.filePath(QStringLiteral("solo-lectura")) << true;
    }

    void carpetaNoEscribible()
    {
        QFETCH(QString, carpeta);
        QFETCH(bool, soloLectura);
        if (carpeta.endsWith(QStringLiteral("archivo"))) escribirArchivo(carpeta, "no soy una carpeta");
        if (soloLectura) {
            if (geteuid() == 0) QSKIP("root writes in a read-only folder");
            QVERIFY(QDir().mkpath(carpeta));
            QVERIFY(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString path = carpeta + QStringLiteral("/kelu.ini");
        QString error;
        QVERIFY(!guardarDatosConfig(path, {Motor::Postgres, QStringLiteral("host=10.0.0.5 dbname=kelu")},
                                    &error));
        const QString inicio = QStringLiteral("No se pudo guardar kelu.ini en ") +
                               QDir::toNativeSeparators(carpeta) + QStringLiteral(": ");
        QVERIFY2(error.startsWith(inicio) && error.size() > inicio.size() + 3, qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    void probar_data()
    {
        QTest::addColumn<QString>("conexion");
        QTest::addColumn<QString>("empieza"); // "" for a server that answers
        QTest::addRow("nothing listening") << "host=127.0.0.1 port=1 dbname=kelu user=kelu"
                                           << "No se pudo conectar: ";
        QTest::addRow("nothing listening, URI") << "postgresql://kelu@127.0.0.1:1/kelu"
                                                << "No se pudo conectar: ";
        QTest::addRow("unreadable") << "host=127.0.0.1 port" << NO_SE_ENTIENDE;
        QTest::addRow("empty") << QString() << "Escribe la conexión con el servidor.";
        // scripts/test.sh starts a throw-away PostgreSQL cluster and names it here.
        QTest::addRow("test server") << qEnvironmentVariable("KELU_TEST_PG") << "";
    }

    void probar()
    {
        QFETCH(QString, conexion);
        QFETCH(QString, empieza);
        if (QByteArray(QTest::currentDataTag()) == "test server" && conexion.isEmpty())
            QSKIP("KELU_TEST_PG names no test server (scripts/test.sh starts one)");
        const QString dicho = probarConexion(conexion);
        if (empieza.isEmpty())
            QCOMPARE(dicho, QString());
        else
            QVERIFY2(dicho.startsWith(empieza) && !dicho.contains(QLatin1Char('\n')), qPrintable(dicho));
    }
};

QTEST_GUILESS_MAIN(TstDatosConfig)
#include "tst_datos_config.moc"
