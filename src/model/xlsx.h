#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace kelu {

// One cell of a spreadsheet: a text, or a number the spreadsheet can add up.
struct Celda
{
    enum class Tipo {
        Texto,
        Dinero, // US$, two decimals with thousands grouped
        Entero,
        Fecha,  // a day
        Mes,    // a month, held as its 1st day
        Momento // a day and a time to the minute, local
    };
    Tipo tipo = Tipo::Texto;
    QString texto;
    double numero = 0;
    QDate fecha;
    QTime hora;

    static Celda text(const QString& t);
    // Kept as the figure the screens show: rounded to the cent (31.939999999999998 is 31.94).
    static Celda dinero(double usd);
    static Celda entero(std::int64_t n);
    static Celda dia(const QDate& d);
    static Celda mes(const QDate& d);
    static Celda momento(const QDateTime& t);
};

// One sheet: a table under its column names, with an optional line above it saying what it is.
struct Hoja
{
    QString nombre; // the tab's name; made valid when written (see nombreHoja)
    QString titulo; // empty: the column names go on the first row
    QStringList columnas;
    QList<QList<Celda>> filas;
};

struct Libro
{
    QList<Hoja> hojas;
};

// A valid tab name: at most 31 characters, none of [ ] : * ? / \ (each becomes "-"), no apostrophe
// at either end, never empty.
QString nombreHoja(const QString& nombre);

// The row (from 0) where a sheet's column names go; its rows follow.
int filaColumnas(const Hoja& h);

// Writes the workbook to path as an .xlsx, replacing any file there only once the new one is
// whole. Empty on success; otherwise what went wrong, in words for the owner, and nothing is left
// at path or beside it.
QString escribirXlsx(const Libro& libro, const QString& path);

} // namespace kelu
