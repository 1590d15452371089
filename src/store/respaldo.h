#pragma once

#include "store_db.h"
#include "store_op.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kelu {

// The manual export: {"app","fecha","data"}, indented by 2 spaces, every kelu_ key with its
// stored text as a JSON string.
inline const QString RESPALDO_APP = QStringLiteral("KELU Restaurante");

// 2026-12-15T09:55:00.123Z
QString respaldoFecha(std::int64_t ms);
// KELU-respaldo-2026-12-15.json, the UTC date of the export.
QString respaldoFileName(std::int64_t ms);
bool writeRespaldoContent(QIODevice& out, const QString& fecha, const StoreDb::Snapshot& data);

// What a chosen file (an export or an automatic backup) would write into the store.
struct ImportPlan
{
    enum class Outcome {
        Ok,
        NotBackup,  // not JSON, no object "data", nested too deep
        NoKeluData, // a backup's shape, but nothing under a kelu_ name
        TooLarge,   // more than the store can hold
        Unreadable, // the file could not be read
    };
    Outcome outcome = Outcome::NotBackup;
    std::vector<StoreOp> ops; // one per kelu_ member, in file order
    QStringList keys;
    bool ok() const { return outcome == Outcome::Ok; }
};

// Every kelu_ member of "data" becomes its key's text: a JSON string unchanged, any other value as
// its compact JSON text. A leading UTF-8 byte order mark is skipped.
ImportPlan planImport(std::string_view text);
// Reads at most maxBytes of the file; a larger file is refused without being read.
ImportPlan planImportFile(const QString& path, std::uint64_t maxBytes);

// The automatic copies the panel offers, newest first.
QStringList copiasNewestFirst(const QStringList& listing);
// DD/MM/YYYY HH:MM:SS from the first YYYYMMDD-HHMMSS run of a copy's name, with " (2)" for a
// second copy of the same second; the name itself without one.
QString copiaFecha(const QString& name);

} // namespace kelu
