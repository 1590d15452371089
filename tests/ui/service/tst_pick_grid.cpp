#include "ui/frame/paint.h"
#include "ui/service/pick_grid.h"

#include <QFontMetricsF>
#include <QTest>

using namespace kelu;

class TstPickGrid : public QObject
{
    Q_OBJECT
private slots:
    // A dish name takes at most two lines of the card; one that goes on ends in "…" instead of
    // being cut off.
    void longNameCutWithoutEllipsis_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("elided");
        QTest::addRow("short") << "Arepa" << 1 << false;
        QTest::addRow("two lines") << "Pabellón criollo con tajadas" << 2 << false;
        QTest::addRow("long") << "Hamburguesa doble con queso cheddar, tocineta crujiente, cebolla caramelizada y papas"
                              << 2 << true;
        QTest::addRow("one long word") << "Supercalifragilisticoespialidosoextraordinariamentelargo" << 2 << true;
        QTest::addRow("long word after a short one")
            << "Té Supercalifragilisticoespialidosoextraordinariamentelargo" << 2 << true;
    }
    void longNameCutWithoutEllipsis()
    {
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, elided);
        const qreal width = 122; // a card of the narrowest column, less its padding
        const QStringList shown = PickGrid::nameLines(name, width);
        QCOMPARE(shown.size(), lines);
        const QFontMetricsF fm(paint::bodyFont(13, QFont::DemiBold));
        for (const QString& l : shown)
            QVERIFY2(fm.horizontalAdvance(l) <= width + 0.5, qPrintable(l));
        QCOMPARE(shown.last().endsWith(QStringLiteral("…")), elided);
        // What shows is the name from its start, nothing skipped.
        QString joined = shown.join(QString());
        if (elided)
            joined.chop(1);
        QString compact = name;
        compact.remove(QLatin1Char(' '));
        QVERIFY2(compact.startsWith(joined.remove(QLatin1Char(' '))), qPrintable(shown.join(u'|')));
    }
};

QTEST_MAIN(TstPickGrid)
#include "tst_pick_grid.moc"
