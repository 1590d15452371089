#pragma once

#include "app_data.h"
#include "store/persistence.h"

#include <QWidget>
#include <memory>

namespace kelu {

// The root of the user interface: owns the data for the run and shows one screen at a time.
class App : public QWidget
{
    Q_OBJECT
public:
    explicit App(Persistence& persistence, QWidget* parent = nullptr);
    ~App() override;

    AppData& data() { return *m_data; }
    // Pending writes flushed, every key read again, the home screen shown. The old lists are
    // dropped without being written back.
    void restart();

private:
    void build();
    Persistence& m_persistence;
    std::unique_ptr<AppData> m_data;
    QWidget* m_screen = nullptr;
};

} // namespace kelu
