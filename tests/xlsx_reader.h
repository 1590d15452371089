#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

// Reads an .xlsx back with a spreadsheet reader other than the one that wrote it: Python's openpyxl
// (Debian's python3-openpyxl). Each sheet comes as {name, freeze, widths {column letter: width},
// rows [[{v, t, f, date, bold}]]}: the value (dates in ISO form), openpyxl's data type, the number
// format, whether it reads as a date and whether the font is bold.
namespace xlsx_reader {

inline const char* SCRIPT = R"PY(
import datetime, json, sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, (datetime.datetime, datetime.date)):
                v = v.isoformat()
            cells.append({"v": v, "t": c.data_type, "f": c.number_format, "date": bool(c.is_date),
                          "bold": bool(c.font is not None and c.font.b)})
        rows.append(cells)
    widths = {k: d.width for k, d in ws.column_dimensions.items()}
    out.append({"name": ws.title, "freeze": ws.freeze_panes, "widths": widths, "rows": rows})
sys.stdout.write(json.dumps(out))
)PY";

// A Python that has openpyxl, or empty: the one first on the path may be another installation
// than the system's, which the setup script gives the package to.
inline QString python()
{
    static const QString found = [] {
        QStringList candidates;
        for (const char* name : {"python3", "python"})
            if (const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name)); !p.isEmpty())
                candidates << p;
        candidates << QStringLiteral("/usr/bin/python3");
        for (const QString& p : candidates) {
            QProcess proc;
            proc.start(p, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            if (proc.waitForFinished(60000) && proc.exitStatus() == QProcess::NormalExit &&
                proc.exitCode() == 0)
                return p;
        }
        return QString();
    }();
    return found;
}

inline const char* MISSING =
    "python3 with openpyxl (Debian: python3-openpyxl, installed by scripts/setup.sh) "
    "is not installed: the workbook cannot be read back";

// The sheets, or none when the reader failed (its message in *error).
inline std::optional<QJsonArray> read(const QString& path, QString* error)
{
    QProcess proc;
    proc.start(python(), {QStringLiteral("-c"), QString::fromUtf8(SCRIPT), path});
    if (!proc.waitForFinished(120000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        *error = QString::fromUtf8(proc.readAllStandardError());
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(proc.readAllStandardOutput());
    if (!doc.isArray()) {
        *error = QStringLiteral("the reader wrote no list of sheets");
        return std::nullopt;
    }
    return doc.array();
}

// Sheet by name; an empty object when there is none.
inline QJsonObject sheet(const QJsonArray& sheets, const QString& name)
{
    for (const auto& s : sheets)
        if (s.toObject().value(QStringLiteral("name")).toString() == name) return s.toObject();
    return {};
}

inline QStringList names(const QJsonArray& sheets)
{
    QStringList out;
    for (const auto& s : sheets)
        out << s.toObject().value(QStringLiteral("name")).toString();
    return out;
}

// Cell at row r, column c (both from 0); an empty object beyond the data.
inline QJsonObject cell(const QJsonObject& sheet, int r, int c)
{
    return sheet.value(QStringLiteral("rows")).toArray().at(r).toArray().at(c).toObject();
}

// The texts of row r.
inline QStringList rowTexts(const QJsonObject& sheet, int r)
{
    QStringList out;
    for (const auto& c : sheet.value(QStringLiteral("rows")).toArray().at(r).toArray())
        out << c.toObject().value(QStringLiteral("v")).toString();
    return out;
}

inline int rowCount(const QJsonObject& sheet)
{
    return static_cast<int>(sheet.value(QStringLiteral("rows")).toArray().size());
}

// Money cells of row r, columns from..to: numbers in the money format, as their values; empty when
// one is not.
inline QList<double> money(const QJsonObject& sheet, int r, int from, int to)
{
    QList<double> out;
    for (int c = from; c <= to; ++c) {
        const QJsonObject cell = xlsx_reader::cell(sheet, r, c);
        if (cell["t"].toString() != QStringLiteral("n") || cell["f"].toString() != QStringLiteral("#,##0.00"))
            return {};
        out << cell["v"].toDouble();
    }
    return out;
}

} // namespace xlsx_reader

// Reads path into `sheets`, skipping the test when there is no reader and failing when it cannot
// read the file.
#define READ_XLSX(sheets, path)                                                                              \
    if (xlsx_reader::python().isEmpty()) QSKIP(xlsx_reader::MISSING);                                        \
    QString readError_;                                                                                      \
    const auto read_ = xlsx_reader::read(path, &readError_);                                                 \
    QVERIFY2(read_, qPrintable(readError_));                                                                 \
    const QJsonArray sheets = *read_
