#pragma once

#include "cierre.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kelu {

class App;
class CierreCard;
class CierreDialog;
class CierresCard;

// The owner's page: security, tables, the day's closing, charges, packaging, the rate, the
// receipt's business data, the printers, backups, where this terminal's data lives and the data
// reset. Every edit is stored at once, except where the data lives: kelu.ini, for the next start.
class Admin : public QWidget
{
    Q_OBJECT
public:
    explicit Admin(App& app, QWidget* parent = nullptr);

    const CierreState& cierreState() const { return m_cierre; }
    const Cierre& cierre() const { return m_figures; }
    // "Cerrar día y generar Z" / "Regenerar cierre Z".
    void cerrarDia();
    void imprimirCierre();
    // Opens a saved closing of "Cierres anteriores" (newest first) in the closing's summary.
    void abrirCierre(int index);
    // "Exportar Excel" of "Cierres anteriores"; the failure, empty when saved or cancelled.
    QString exportarCierres();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* section(const QString& title, QWidget* content);
    QWidget* seguridad();
    QWidget* mesasCard();
    QWidget* tasa();
    QWidget* impresoras();
    QWidget* respaldo();
    void refreshMesas();
    void refreshCierre();
    void watchDate();
    void followDate();
    void cierreGuardado(bool ok);
    void showGuardado();

    App& m_app;
    bool m_narrow;
    CierreState m_cierre;
    Cierre m_figures;
    CierreCard* m_cierreCard = nullptr;
    QPointer<CierreDialog> m_dialog;
    bool m_dialogHoy = false; // the summary shows the closing just made, not a saved one
    CierresCard* m_cierresCard = nullptr;
    QPushButton* m_menos = nullptr;
    QPushButton* m_mas = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_warning = nullptr;
    QTimer m_dateTimer;
};

} // namespace kelu
