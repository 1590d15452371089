#include "model/bcv.h"
#include "store/key_catalog.h"
#include "ui/frame/app_data.h"

#include "store/persistence.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

class TstAppData : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_n = 0;
    QString freshPath() { return m_tmp.filePath(QStringLiteral("a%1.db").arg(++m_n)); }

private slots:
    void firstStartWritesDefaults()
    {
        Store s(freshPath());
        AppData data(s);
        QStringList keys = s.keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"kelu_compras", "kelu_devoluciones", "kelu_empaque", "kelu_ings", "kelu_mesas",
                                    "kelu_perfil", "kelu_platos", "kelu_taxcfg", "kelu_theme", "kelu_ventas"}));
        QCOMPARE(*s.text(keys::theme), std::string("\"dark\""));
        for (const auto k : {keys::ings, keys::platos, keys::ventas, keys::compras, keys::mesas, keys::devoluciones})
            QCOMPARE(*s.text(k), std::string("[]"));
        QCOMPARE(*s.text(keys::taxcfg), std::string(R"({"ivaPct":16,"ivaOn":true,"servPct":10,"servOn":true})"));
        QCOMPARE(*s.text(keys::perfil), std::string(R"({"nombre":"","rif":"","dir":"","tel":"","logo":""})"));
        QCOMPARE(*s.text(keys::empaque), std::string(R"({"modo":"cobrar","precio":0.5})"));
        QCOMPARE(data.bcv(), 92.47);
        QCOMPARE(BCV(), 92.47);
        QCOMPARE(data.pinText(), QString());
    }

    // Start-up writes every key back, so the first backup follows about 4 s after start.
    void firstStartIsBackedUpAfterFourSeconds()
    {
        const QString copias = m_tmp.filePath(QStringLiteral("copias"));
        Persistence p(freshPath(), std::make_shared<const BackupService>(copias));
        AppData data(p.store());
        QTRY_VERIFY(p.backups().pending());
        QTest::qWait(3000);
        QVERIFY(QDir(copias).entryList(QDir::Files).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(QDir(copias).entryList(QDir::Files).size(), 1, 3000);
        const QString name = QDir(copias).entryList(QDir::Files).first();
        QVERIFY(name.startsWith(QStringLiteral("kelu-comida-")));
        const Json j = parseJson(BackupService(copias).backup_read(name).value().toStdString());
        QCOMPARE(j["data"].size(), 10u);
        QCOMPARE(j["data"]["kelu_ventas"].get<std::string>(), std::string("[]"));
    }

    void themeOnlyLightIsLight_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("light");
        QTest::addRow("light") << "\"light\"" << true;
        QTest::addRow("dark") << "\"dark\"" << false;
        QTest::addRow("other") << "\"azul\"" << false;
        QTest::addRow("not json") << "light" << false;
    }
    void themeOnlyLightIsLight()
    {
        QFETCH(QString, stored);
        QFETCH(bool, light);
        Store s(freshPath());
        s.setText(keys::theme, stored.toStdString());
        AppData data(s);
        QCOMPARE(data.lightTheme(), light);
    }

    void themeAndRateSurviveRestart()
    {
        const QString path = freshPath();
        {
            Store s(path);
            AppData data(s);
            data.setLightTheme(true);
            data.updateBcv(36.5);
            QCOMPARE(BCV(), 36.5);
        }
        setBcvValue(BCV_DEFAULT);
        Store s(path);
        AppData data(s);
        QVERIFY(data.lightTheme());
        QCOMPARE(data.bcv(), 36.5);
        QCOMPARE(BCV(), 36.5);
        QCOMPARE(*s.text(keys::bcv), std::string("36.5"));
        setBcvValue(BCV_DEFAULT);
    }

    void unusableRateGivesDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addRow("text") << "\"40\"";
        QTest::addRow("zero") << "0";
        QTest::addRow("negative") << "-5";
        QTest::addRow("garbage") << "4o";
    }
    void unusableRateGivesDefault()
    {
        QFETCH(QString, stored);
        Store s(freshPath());
        s.setText(keys::bcv, stored.toStdString());
        AppData data(s);
        QCOMPARE(data.bcv(), BCV_DEFAULT);
        QCOMPARE(QString::fromStdString(*s.text(keys::bcv)), stored); // left as it was
    }

    void resetKeysAreTheSixLists()
    {
        QStringList reset;
        for (const auto k : RESET_KEYS)
            reset.append(k);
        QCOMPARE(reset, (QStringList{"kelu_ings", "kelu_platos", "kelu_ventas", "kelu_compras", "kelu_mesas",
                                     "kelu_devoluciones"}));
    }
};

QTEST_GUILESS_MAIN(TstAppData)
#include "tst_app_data.moc"
