#pragma once

#include "store_op.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

struct pg_conn;

namespace kelu {

// One connection to the shared PostgreSQL database, used from one thread. Every value is passed
// as a parameter: nothing stored or typed becomes part of a statement's text.
class PgLink
{
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kChannel = "kelu_cambios";

    explicit PgLink(QString conninfo);
    ~PgLink();
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    // Connects (again), makes the tables on first use and listens for other terminals' changes.
    bool connect(QString* error);
    bool connected() const;
    void close();
    // What makes this terminal's notices its own.
    const QByteArray& terminal() const { return m_terminal; }
    // The connection was made again since the last call: notices may have been missed meanwhile.
    bool takeReconnected() { return std::exchange(m_reconnected, false); }

    struct KeyRow
    {
        QString key;
        bool list = false;
        std::string text; // a text key's value
    };
    struct Contents
    {
        std::vector<KeyRow> keys;
        std::map<QString, std::vector<std::string>> items; // each list's elements, in order
    };
    // Everything stored, or only these keys (and, for `ids` of one key, those records).
    bool load(Contents& out, QString* error, const QStringList& only = {});

    // Records of one list by id as the server holds them, each with the id of the record after
    // it (empty when it is last); an id the server no longer has is absent.
    struct Record
    {
        std::string id, text, next;
    };
    bool loadRecords(const QString& key, const QStringList& ids, std::vector<Record>& out, QString* error);

    enum class Result
    {
        Ok,
        Conflict, // a strict change of a record that moved on: nothing was kept
        Failed,   // the server could not be reached or refused: nothing was kept
    };
    // The ops in one transaction under `uid`, at most once however often it is sent. stored gets,
    // per op, the record text the server now holds (for Add and Put), so memory follows it.
    // intoEmpty: only into a database that holds nothing yet (Conflict otherwise).
    Result write(const QByteArray& uid, const StoreOps& ops, std::vector<std::optional<std::string>>* stored,
                 QString* error, bool intoEmpty = false);

    // Changes other terminals announced since the last call: key → changed record ids ("*" for
    // the whole key). Reads what arrived on the connection without waiting.
    std::map<QString, QStringList> takeNotices();
    int socket() const;

private:
    Result runOps(const QByteArray& uid, const StoreOps& ops, std::vector<std::optional<std::string>>* stored,
                  QString* error, bool intoEmpty);

    QString m_conninfo;
    pg_conn* m_conn = nullptr;
    QByteArray m_terminal;
    int m_connects = 0;
    bool m_reconnected = false;
};

} // namespace kelu
