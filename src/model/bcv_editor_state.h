#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace kelu {

// The rate editor without its widget: typed text, whether it can be saved, and the saved flag
// shown for 1800 ms after a save.
class BcvEditorState : public QObject
{
    Q_OBJECT
public:
    static constexpr int SAVED_MS = 1800;

    BcvEditorState(double current, std::function<void(double)> onChange, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    bool saved() const { return m_saved; }
    bool valid() const;
    bool changed() const;

    void setCurrent(double rate) { m_current = rate; }
    void type(const QString& text);
    void guardar();

    enum class Look
    {
        Saved,
        Changed,
        Unchanged
    };
    Look look() const;
    QString buttonText() const;

signals:
    void stateChanged();

private:
    double m_current;
    std::function<void(double)> m_onChange;
    QString m_text;
    bool m_saved = false;
    QTimer m_timer;
};

} // namespace kelu
