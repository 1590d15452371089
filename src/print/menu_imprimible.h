#pragma once

#include "model/records/lista.h"
#include "model/records/plato.h"
#include "model/records/settings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kelu {

// Which prices a printed menu shows.
inline const QString MONEDA_USD = QStringLiteral("usd");
inline const QString MONEDA_BS = QStringLiteral("bs");
inline const QString MONEDA_AMBOS = QStringLiteral("ambos");

// The printed menu as data: the painter only lays it out on pages, so tests read it line by line.
struct MenuImprimible
{
    struct Linea
    {
        QString texto;  // emoji, a blank and the name; the name alone without an emoji
        QString precio; // never wrapped
    };
    struct Seccion
    {
        QString titulo; // the category in upper case
        QList<Linea> lineas;
    };

    QString logo;     // a data URL, or empty
    QString nombre;   // the business name, or "Menú"
    QString detalles; // RIF, address and phone joined by " · "; empty when none
    QString titulo;   // or "Carta"
    QList<Seccion> secciones;
    QString footer;

    // One text line per element, for tests: "CARTA", "ENTRADAS", "🧀 Tequeños | $5.00".
    QStringList text() const;
};

// "$6.00", "Bs 554.82" or both joined by " · ".
QString precioMenu(double price, const QString& moneda, double bcv);

// Categories in the order each first occurs in the list, each with its dishes in list order.
struct GrupoMenu
{
    QString cat;
    Lista<Plato> platos;
};
QList<GrupoMenu> porCategoria(const Lista<Plato>& platos);

MenuImprimible menuImprimible(const Perfil& perfil, const Lista<Plato>& platos, const QString& moneda, double bcv,
                              const QString& titulo);

} // namespace kelu
