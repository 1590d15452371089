#pragma once

#include "pg_cluster.h"
#include "store/store_db.h"

#include <QTest>
#include <memory>
#include <vector>

// Store tests run on both places a store can live: a SQLite file of this machine, and a fresh
// database of the run's PostgreSQL cluster (skipped, with the reason, where there is none).
class Engines
{
public:
    static void rows()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }
    static bool server()
    {
        QFETCH_GLOBAL(bool, server);
        return server;
    }
    // A new, empty store's location; "" with why set when the server is not there.
    QString fresh(const QString& file, QString* why)
    {
        if (!server())
            return file;
        auto db = std::make_unique<kelu::test::PgTestDb>();
        if (!db->ok()) {
            *why = db->why();
            return QString();
        }
        const QString where = kelu::serverLocation(db->conninfo());
        m_dbs.push_back(std::move(db));
        return where;
    }
    kelu::test::PgTestDb& lastDb() { return *m_dbs.back(); }
    void clear() { m_dbs.clear(); }

private:
    std::vector<std::unique_ptr<kelu::test::PgTestDb>> m_dbs;
};

// An op that stores a whole list.
inline kelu::StoreOp listOp(const char* key, std::vector<std::string> items)
{
    kelu::StoreOp op;
    op.kind = kelu::StoreOp::Kind::List;
    op.key = QString::fromLatin1(key);
    op.items = std::move(items);
    return op;
}

// In a test function: a fresh store location, or the test is skipped when its server is missing.
#define FRESH_STORE(var)                                                                            \
    QString var;                                                                                    \
    {                                                                                               \
        QString why_;                                                                               \
        var = m_engines.fresh(freshFile(), &why_);                                                  \
        if (var.isEmpty())                                                                          \
            QSKIP(qPrintable(why_));                                                                \
    }
// In a test function about the file itself.
#define FILE_ONLY()                                                                                 \
    if (Engines::server())                                                                          \
    QSKIP("about the store's file on this machine")
