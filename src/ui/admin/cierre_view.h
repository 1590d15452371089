#pragma once

#include "cierre.h"
#include "ui/frame/overlay.h"
#include "ui/frame/widgets.h"

#include <functional>

class QVBoxLayout;

namespace kelu {

// The rows of figures, label at the left and amount at the right, painted in their colours.
class CierreFilas : public QWidget
{
    Q_OBJECT
public:
    CierreFilas(const Cierre& c, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // "Total ventas | $14.60", "-----" and "=====" for the rules; for tests.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Fila
    {
        enum class Kind
        {
            Row,
            Dashed,
            Solid
        };
        Kind kind;
        QString name, amount;
        QColor color; // invalid: the text colour
        bool strong;
    };
    int rowHeight(const Fila& f) const;
    QList<Fila> m_filas;
};

// The "Cierre del día" card: figures, per-method chips, the closing button and "Imprimir".
class CierreCard : public Card
{
    Q_OBJECT
public:
    CierreCard(bool narrow, QWidget* parent = nullptr);
    // Draws these figures in the given state.
    void setCierre(const Cierre& c, const CierreState& state, double bcv);

signals:
    void cerrar();
    void imprimir();

private:
    bool m_narrow;
    QWidget* m_content = nullptr;
};

// The summary over the screen once the day is closed; "Listo" or a click outside closes it.
class CierreDialog : public Overlay
{
    Q_OBJECT
public:
    // hoy: c is the closing of the day now open; otherwise an earlier day's, reopened.
    CierreDialog(const Cierre& c, const QString& zHora, double bcv, bool hoy, QWidget* over);
    // Where the save of the closing shown stands (none: on disk).
    void setGuardado(const std::optional<Guardado>& g);

signals:
    void imprimir();

private:
    QString m_zHora;
    QLabel* m_hora = nullptr;
};

} // namespace kelu
