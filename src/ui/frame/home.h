#pragma once

#include "home_state.h"

#include <QDate>
#include <QTimer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace kelu {

// The home dashboard: today's figures, the new-order card and the low ingredients. The figures
// are computed again whenever the screen is shown and when the business day changes.
class Home : public QWidget
{
    Q_OBJECT
public:
    using Figures = std::function<HomeFigures(const QDate& today)>;
    // finDia: when the business day ends, in minutes after midnight, read at each refresh.
    Home(Figures figures, std::function<int()> finDia, bool unlocked, bool narrow, QWidget* parent = nullptr);
    // Reads the figures again and rebuilds when they changed.
    void refresh();

public slots:
    // Another terminal changed these keys.
    void datosCambiados(const QStringList&) { refresh(); }

signals:
    void nuevaComanda();
    void verInventario();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void watchDate();
    void build(const HomeFigures& f);

    Figures m_figures;
    std::function<int()> m_finDia;
    bool m_unlocked;
    bool m_narrow;
    QDate m_date;
    HomeFigures m_shown;
    double m_bcv = 0;
    QVBoxLayout* m_box;
    QWidget* m_content = nullptr;
    QTimer m_dateTimer;
};

} // namespace kelu
