/*
 * Turns a Libro of sheets into an .xlsx file through libxlsxwriter. The Celda factories build
 * typed cells. escribirXlsx opens a workbook under a temporary name beside the target and makes
 * one set of formats for all sheets. It then writes each Hoja through escribirHoja, which writes
 * each cell with escribirCelda and sizes columns with ancho, closes the workbook and renames the
 * temporary file over the target. A NumerosConPunto guard spans the whole write so the numbers the
 * library prints use a dot, and porque turns library errors into one sentence for the owner.
 */
#include "xlsx.h"

#include "money.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <xlsxwriter.h>
#ifdef Q_OS_WIN
#include <string>
#else
#include <locale.h>
#endif

namespace kelu {

Celda Celda::text(const QString& t)
{
    Celda c;
    c.texto = t;
    return c;
}

Celda Celda::dinero(double usd)
{
    Celda c;
    c.tipo = Tipo::Dinero;
    // Non-finite input (NaN, infinities) is stored as 0, since the cell must hold a number; adding
    // 0.0 turns a -0.0 result into +0.0.
    c.numero = std::isfinite(usd) ? round2(usd) + 0.0 : 0; // shown as fmt shows it; no "-0.00"
    return c;
}

Celda Celda::entero(std::int64_t n)
{
    Celda c;
    c.tipo = Tipo::Entero;
    // Exact only up to 2^53; a larger count reaches the sheet rounded to the nearest double.
    c.numero = static_cast<double>(n);
    return c;
}

Celda Celda::dia(const QDate& d)
{
    Celda c;
    c.tipo = Tipo::Fecha;
    c.fecha = d;
    return c;
}

Celda Celda::mes(const QDate& d)
{
    Celda c;
    c.tipo = Tipo::Mes;
    // Any day of the month becomes the 1st, so 17/03/2025 is held as 01/03/2025; an invalid date
    // stays invalid and escribirCelda then leaves the cell blank.
    c.fecha = d.isValid() ? QDate(d.year(), d.month(), 1) : d;
    return c;
}

Celda Celda::momento(const QDateTime& t)
{
    Celda c;
    c.tipo = Tipo::Momento;
    // Local time, so the sheet shows the clock time the screens show; seconds are dropped by
    // building the QTime from hour and minute only.
    const QDateTime local = t.toLocalTime();
    c.fecha = local.date();
    c.hora = QTime(local.time().hour(), local.time().minute());
    return c;
}

QString nombreHoja(const QString& nombre)
{
    QString n = nombre;
    for (QChar& ch : n)
        if (QStringLiteral("[]:*?/\\").contains(ch)) ch = QLatin1Char('-');
    // 31 characters as the spreadsheet counts them: a character outside the first plane is one.
    QString out;
    int count = 0;
    // The loop counts characters, not UTF-16 units: with 30 letters then an emoji, all 32 units
    // are kept as 31 characters.
    for (qsizetype i = 0; i < n.size() && count < 31; ++count) {
        // A high surrogate with nothing after it counts as one character on its own.
        const qsizetype len = n[i].isHighSurrogate() && i + 1 < n.size() ? 2 : 1;
        out += n.mid(i, len);
        i += len;
    }
    // Apostrophes are stripped after the cut to 31 and whitespace after that, so the result can be
    // shorter than 31; a name of only apostrophes or spaces ends as "Hoja".
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("Hoja") : out;
}

int filaColumnas(const Hoja& h)
{
    return h.titulo.isEmpty() ? 0 : 2; // the title, a blank row, then the table
}

namespace {

QByteArray fileName(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8(); // the library opens UTF-8 names on Windows
#else
    // Outside Windows, the name goes to the library in the file system's local 8-bit encoding.
    return QFile::encodeName(path);
#endif
}

// Characters a column needs to show a cell whole.
int ancho(const Celda& c)
{
    // Widths follow what the sheet shows: text counts UTF-16 units, money uses fmt's text of the
    // number, and the date kinds are the lengths of their number formats: "dd/mm/yyyy" is 10,
    // "mm/yyyy" 7, "dd/mm/yyyy hh:mm" 16.
    switch (c.tipo) {
    case Celda::Tipo::Texto:
        return static_cast<int>(c.texto.size());
    case Celda::Tipo::Dinero:
        return static_cast<int>(fmt(c.numero).size());
    case Celda::Tipo::Entero:
        return static_cast<int>(QString::number(c.numero, 'f', 0).size());
    case Celda::Tipo::Fecha:
        return 10;
    case Celda::Tipo::Mes:
        return 7;
    case Celda::Tipo::Momento:
        return 16;
    }
    return 0;
}

struct Formatos
{
    lxw_format* titulo;
    lxw_format* columna;
    lxw_format* dinero;
    lxw_format* entero;
    lxw_format* fecha;
    lxw_format* mes;
    lxw_format* momento;
};

// Formats are made once per workbook and the same pointers are reused on every sheet; the workbook
// owns them, so they are valid only until workbook_close.
Formatos formatos(lxw_workbook* wb)
{
    Formatos f{};
    f.titulo = workbook_add_format(wb);
    format_set_bold(f.titulo);
    format_set_font_size(f.titulo, 13);
    f.columna = workbook_add_format(wb);
    format_set_bold(f.columna);
    format_set_bottom(f.columna, LXW_BORDER_THIN);
    format_set_text_wrap(f.columna);
    format_set_align(f.columna, LXW_ALIGN_VERTICAL_TOP);
    f.dinero = workbook_add_format(wb);
    format_set_num_format(f.dinero, "#,##0.00");
    f.entero = workbook_add_format(wb);
    format_set_num_format(f.entero, "0");
    f.fecha = workbook_add_format(wb);
    format_set_num_format(f.fecha, "dd/mm/yyyy");
    format_set_align(f.fecha, LXW_ALIGN_LEFT);
    f.mes = workbook_add_format(wb);
    format_set_num_format(f.mes, "mm/yyyy");
    format_set_align(f.mes, LXW_ALIGN_LEFT);
    f.momento = workbook_add_format(wb);
    format_set_num_format(f.momento, "dd/mm/yyyy hh:mm");
    format_set_align(f.momento, LXW_ALIGN_LEFT);
    return f;
}

lxw_error escribirCelda(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const Celda& cel, const Formatos& f)
{
    switch (cel.tipo) {
    case Celda::Tipo::Texto:
        // An empty text writes nothing, leaving a blank cell rather than an empty string in the
        // file.
        if (cel.texto.isEmpty()) return LXW_NO_ERROR;
        return worksheet_write_string(ws, r, c, cel.texto.toUtf8().constData(), nullptr);
    case Celda::Tipo::Dinero:
        return worksheet_write_number(ws, r, c, cel.numero, f.dinero);
    case Celda::Tipo::Entero:
        return worksheet_write_number(ws, r, c, cel.numero, f.entero);
    case Celda::Tipo::Fecha:
    case Celda::Tipo::Mes:
    case Celda::Tipo::Momento: {
        // The Fecha and Mes factories set no time, so those cells fall at midnight; an invalid
        // date leaves the cell blank.
        if (!cel.fecha.isValid()) return LXW_NO_ERROR;
        lxw_datetime dt{cel.fecha.year(),
                        cel.fecha.month(),
                        cel.fecha.day(),
                        cel.hora.isValid() ? cel.hora.hour() : 0,
                        cel.hora.isValid() ? cel.hora.minute() : 0,
                        0};
        lxw_format* fmt = cel.tipo == Celda::Tipo::Fecha ? f.fecha
                          : cel.tipo == Celda::Tipo::Mes ? f.mes
                                                         : f.momento;
        return worksheet_write_datetime(ws, r, c, &dt, fmt);
    }
    }
    return LXW_NO_ERROR;
}

// Every cell of one sheet; the first error stops it.
lxw_error escribirHoja(lxw_worksheet* ws, const Hoja& h, const Formatos& f)
{
    lxw_error err = LXW_NO_ERROR;
    // With a title the column names sit on row 2, otherwise on row 0; data rows start on the row
    // after them.
    const auto first = static_cast<lxw_row_t>(filaColumnas(h));
    if (!h.titulo.isEmpty()) err = worksheet_write_string(ws, 0, 0, h.titulo.toUtf8().constData(), f.titulo);
    QList<int> anchos;
    for (qsizetype c = 0; c < h.columnas.size() && !err; ++c) {
        err = worksheet_write_string(ws, first, static_cast<lxw_col_t>(c), h.columnas[c].toUtf8().constData(),
                                     f.columna);
        anchos.append(static_cast<int>(h.columnas[c].size()) + 2); // bold
    }
    for (qsizetype r = 0; r < h.filas.size() && !err; ++r) {
        const auto& fila = h.filas[r];
        // A row may hold more cells than there are column names; anchos then grows with zeros so
        // each extra column still gets a width.
        for (qsizetype c = 0; c < fila.size() && !err; ++c) {
            err = escribirCelda(ws, first + 1 + static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), fila[c],
                                f);
            while (anchos.size() <= c)
                anchos.append(0);
            anchos[c] = std::max(anchos[c], ancho(fila[c]));
        }
    }
    for (qsizetype c = 0; c < anchos.size() && !err; ++c)
        err = worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                   std::clamp(anchos[c] + 2, 10, 48), nullptr);
    // Rows above first + 1 are frozen, so the title stays in sight with the names.
    if (!err) worksheet_freeze_panes(ws, first + 1, 0); // the column names stay in sight
    return err;
}

// The library writes every number (cells, widths, sizes) with the C library's printf, which follows
// the locale: under a Spanish one 31.94 would go into the file as "31,94", which no spreadsheet
// reads. While it writes, this thread alone formats numbers as C does; the rest of the program, and
// the locale after, stay as they were.
class NumerosConPunto
{
  public:
    NumerosConPunto()
    {
#ifdef Q_OS_WIN
        // The per-thread mode makes the setlocale below change this thread only; the previous mode
        // is kept so the destructor can put it back.
        m_mode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
        // The current numeric locale's name is copied before it changes, since setlocale's
        // returned pointer is not kept valid across later calls.
        if (const char* cur = std::setlocale(LC_NUMERIC, nullptr)) m_old = cur;
        std::setlocale(LC_NUMERIC, "C");
#else
        // If newlocale fails, nothing is switched and the destructor does nothing, so numbers
        // follow whatever locale is in force.
        m_c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (m_c) m_old = uselocale(m_c);
#endif
    }
    ~NumerosConPunto()
    {
#ifdef Q_OS_WIN
        std::setlocale(LC_NUMERIC, m_old.c_str());
        _configthreadlocale(m_mode);
#else
        if (m_c) {
            // The old locale goes back in first; freeing m_c while it is still installed would
            // leave this thread on a freed locale.
            uselocale(m_old);
            freelocale(m_c);
        }
#endif
    }
    // A copy would restore and free the same locale twice.
    Q_DISABLE_COPY_MOVE(NumerosConPunto)

  private:
#ifdef Q_OS_WIN
    int m_mode = 0;
    std::string m_old = "C";
#else
    locale_t m_c = nullptr;
    locale_t m_old = nullptr;
#endif
};

// Only errors on creating the file or its temporary parts are blamed on the folder; anything else
// quotes the library's own message.
QString porque(lxw_error err, const QString& carpeta)
{
    switch (err) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("no se puede escribir en la carpeta ") + QDir::toNativeSeparators(carpeta) +
               QStringLiteral(" (no existe, no hay permiso o el disco está lleno).");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("no hay memoria suficiente.");
    default:
        return QStringLiteral("falló al armar el archivo (") + QString::fromUtf8(lxw_strerror(err)) +
               QStringLiteral(").");
    }
}

} // namespace

QString escribirXlsx(const Libro& libro, const QString& path)
{
    // An empty path is refused before anything is touched, and so are an empty book and a path
    // that names a folder.
    if (path.isEmpty()) return QStringLiteral("No se indicó dónde guardar la hoja de cálculo.");
    const QFileInfo info(path);
    const QString nombre = info.fileName();
    const QString fallo = QStringLiteral("No se pudo guardar ") + nombre + QStringLiteral(": ");
    if (libro.hojas.isEmpty()) return fallo + QStringLiteral("no hay datos que guardar.");
    if (info.isDir()) return fallo + QStringLiteral("ya hay una carpeta con ese nombre.");

    // Written whole under a name of its own beside the file, then put in its place: a failure
    // never leaves half a file, and an older file there stays as it was until then.
    const QString tmp = info.absolutePath() + QStringLiteral("/.") + nombre + QStringLiteral(".tmp-") +
                        QString::number(QRandomGenerator::global()->generate64(), 36);
    const QByteArray tmpName = fileName(tmp);
    // The library's own scratch files go to the system temp folder; the buffer is not const
    // because the options field takes a char*.
    QByteArray tmpDir = fileName(QDir::tempPath());
    // Created before the workbook and alive until after workbook_close, which is when the library
    // writes the file out.
    const NumerosConPunto punto;
    lxw_workbook_options opts{};
    opts.tmpdir = tmpDir.data();
    lxw_workbook* wb = workbook_new_opt(tmpName.constData(), &opts);
    // A null workbook is reported as lack of memory.
    if (!wb) return fallo + porque(LXW_ERROR_MEMORY_MALLOC_FAILED, info.absolutePath());
    const Formatos f = formatos(wb);
    lxw_error err = LXW_NO_ERROR;
    for (const Hoja& h : libro.hojas) {
        // The library gives no sheet when a name clashes with one already added, for example two
        // names that only differ after their 31st character.
        lxw_worksheet* ws = workbook_add_worksheet(wb, nombreHoja(h.nombre).toUtf8().constData());
        if (!ws) {
            workbook_close(wb); // frees it; what it wrote is removed below
            QFile::remove(tmp);
            return fallo + QStringLiteral("dos hojas llevan el nombre ") + nombreHoja(h.nombre) +
                   QLatin1Char('.');
        }
        err = escribirHoja(ws, h, f);
        // The first failing sheet ends the loop; the workbook is still closed below so it is
        // freed.
        if (err) break;
    }
    const lxw_error closed = workbook_close(wb);
    // A close error counts only when no sheet failed, so the message names the first failure.
    if (!err) err = closed;
    if (err) {
        QFile::remove(tmp);
        return fallo + porque(err, info.absolutePath());
    }
    std::error_code ec;
    // UTF-16 paths keep non-ASCII names intact on every platform; the rename replaces a file
    // already at the target.
    std::filesystem::rename(std::filesystem::path(tmp.toStdU16String()),
                            std::filesystem::path(info.absoluteFilePath().toStdU16String()), ec);
    if (ec) {
        QFile::remove(tmp);
        return fallo + QStringLiteral("no se pudo reemplazar el archivo que ya estaba ahí.");
    }
    return {};
}

} // namespace kelu
