/*
 * Builds the printed menu as data from the profile and the dish list. porCategoria groups the
 * dishes by category in first-seen order. Each dish becomes a line with its name and a price that
 * precioMenu formats in the chosen currency. The profile's details fill the header, and the
 * exchange rate goes in the footer. text() flattens the result into one string per element so it
 * can be checked without painting.
 */
#include "print/menu_imprimible.h"

#include "model/money.h"

#include <QHash>

namespace kelu {

QString precioMenu(double price, const QString& moneda, double bcv)
{
    const QString usd = QStringLiteral("$") + fmt(price);
    const QString bs = QStringLiteral("Bs ") + fmt(price * bcv);
    // Any moneda other than bs or ambos, including an unknown one, prints dollars.
    if (moneda == MONEDA_BS)
        return bs;
    if (moneda == MONEDA_AMBOS)
        return usd + QStringLiteral(" · ") + bs;
    return usd;
}

QList<GrupoMenu> porCategoria(const Lista<Plato>& platos)
{
    QList<GrupoMenu> out;
    // Maps each category to its group's index in out, so a category seen again after others joins
    // its first group: categories A, B, A give A with two dishes, then B.
    QHash<QString, qsizetype> at;
    for (const auto& p : platos) {
        auto it = at.find(p->cat);
        if (it == at.end()) {
            it = at.insert(p->cat, out.size());
            out.append(GrupoMenu{p->cat, {}});
        }
        out[*it].platos.push_back(p);
    }
    return out;
}

MenuImprimible menuImprimible(const Perfil& perfil, const Lista<Plato>& platos, const QString& moneda, double bcv,
                              const QString& titulo)
{
    MenuImprimible doc;
    doc.logo = perfil.logo;
    // An empty business name prints as "Menú"; empty RIF, address or phone are left out, so
    // detalles can be empty.
    doc.nombre = perfil.nombre.isEmpty() ? QStringLiteral("Menú") : perfil.nombre;
    QStringList datos;
    if (!perfil.rif.isEmpty())
        datos << QStringLiteral("RIF ") + perfil.rif;
    if (!perfil.dir.isEmpty())
        datos << perfil.dir;
    if (!perfil.tel.isEmpty())
        datos << perfil.tel;
    doc.detalles = datos.join(QStringLiteral(" · "));
    doc.titulo = titulo.isEmpty() ? QStringLiteral("Carta") : titulo;
    for (const auto& g : porCategoria(platos)) {
        MenuImprimible::Seccion s;
        s.titulo = g.cat.toUpper();
        for (const auto& p : g.platos) {
            const QString texto = p->emoji.isEmpty() ? p->name : p->emoji + QLatin1Char(' ') + p->name;
            s.lineas.append({texto, precioMenu(p->price, moneda, bcv)});
        }
        doc.secciones.append(s);
    }
    // The rate shows for bs, for ambos, and for any value other than usd.
    if (moneda != MONEDA_USD)
        doc.footer = QStringLiteral("Tasa del día: Bs ") + fmt(bcv) + QStringLiteral("/$ · ");
    doc.footer += QStringLiteral("Precios sujetos a cambio.");
    return doc;
}

QStringList MenuImprimible::text() const
{
    QStringList out;
    // A placeholder stands in for the picture, which has no text form.
    if (!logo.isEmpty())
        out << QStringLiteral("[logo]");
    out << nombre;
    if (!detalles.isEmpty())
        out << detalles;
    out << titulo;
    for (const auto& s : secciones) {
        out << s.titulo;
        for (const auto& l : s.lineas)
            out << l.texto + QStringLiteral(" | ") + l.precio;
    }
    out << footer;
    return out;
}

} // namespace kelu
