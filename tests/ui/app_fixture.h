#pragma once

#include "store/persistence.h"
#include "ui/frame/app.h"
#include "ui/frame/pin.h"

#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Holds the store's thread until released: what is posted behind it is not on disk meanwhile.
class Gate
{
public:
    explicit Gate(kelu::Store& s)
    {
        s.post([sem = m_sem](kelu::StoreDb&) { sem->acquire(); });
    }
    ~Gate() { open(); }
    void open()
    {
        if (!m_open)
            m_sem->release();
        m_open = true;
    }

private:
    std::shared_ptr<QSemaphore> m_sem = std::make_shared<QSemaphore>(0);
    bool m_open = false;
};

// A whole program on a fresh store in a temporary folder, shown offscreen at 1280 × 800.
class AppFixture
{
public:
    AppFixture() { kelu::setDefaultPinForTests(QStringLiteral("0735")); }

    void start()
    {
        m_p = std::make_unique<kelu::Persistence>(m_tmp.filePath(QStringLiteral("s%1.db").arg(++m_n)), nullptr);
        m_app = std::make_unique<kelu::App>(*m_p);
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        // The event lists arrive just after the first paint; the tests start from a whole program.
        QTRY_VERIFY(m_app->data().listsRead());
    }
    void stop()
    {
        m_app.reset();
        m_p.reset();
    }

    kelu::App& app() { return *m_app; }
    kelu::Persistence& persistence() { return *m_p; }
    template <class T = QWidget> T* find(const QString& name) { return m_app->findChild<T*>(name); }
    template <class T = QWidget> QList<T*> all(const QString& name) { return m_app->findChildren<T*>(name); }
    // The shown button of that name (with that property's value, when one is named).
    QPushButton* btn(const QString& name, const QString& prop = {}, const QString& value = {})
    {
        for (auto* b : all<QPushButton>(name))
            if (b->isVisible() && (prop.isEmpty() || b->property(prop.toLatin1().constData()).toString() == value))
                return b;
        return nullptr;
    }
    void click(const QString& name, const QString& prop = {}, const QString& value = {})
    {
        QPushButton* b = nullptr;
        QTRY_VERIFY((b = btn(name, prop, value)));
        QTest::mouseClick(b, Qt::LeftButton);
    }

protected:
    QTemporaryDir m_tmp;
    int m_n = 0;
    std::unique_ptr<kelu::Persistence> m_p;
    std::unique_ptr<kelu::App> m_app;
};
