#include "app.h"

#include "model/bcv.h"
#include "model/money.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kelu {

App::App(Persistence& persistence, QWidget* parent) : QWidget(parent), m_persistence(persistence)
{
    setObjectName(QStringLiteral("app"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    restart();
}

App::~App() = default;

void App::restart()
{
    m_persistence.store().flush();
    m_data.reset();
    m_data = std::make_unique<AppData>(m_persistence.store());
    build();
}

void App::build()
{
    if (m_screen) {
        layout()->removeWidget(m_screen);
        m_screen->deleteLater();
    }
    m_screen = new QWidget(this);
    auto* box = new QVBoxLayout(m_screen);
    box->setAlignment(Qt::AlignCenter);
    auto* brand = new QLabel(QStringLiteral("KELU"), m_screen);
    brand->setObjectName(QStringLiteral("brandLabel"));
    brand->setAlignment(Qt::AlignCenter);
    QFont f = brand->font();
    f.setPointSize(36);
    f.setBold(true);
    brand->setFont(f);
    auto* rate = new QLabel(QStringLiteral("Tasa BCV: Bs ") + fmt(BCV()) + QStringLiteral(" / $"), m_screen);
    rate->setObjectName(QStringLiteral("rateLabel"));
    rate->setAlignment(Qt::AlignCenter);
    box->addWidget(brand);
    box->addWidget(rate);
    layout()->addWidget(m_screen);
}

} // namespace kelu
