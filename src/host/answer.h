#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace kelu {

struct Nothing
{
};

// The answer of a host command: a value, or an error text.
template <class T> class Answer
{
public:
    static Answer ok(T value) { return Answer(std::move(value), {}); }
    static Answer fail(QString error) { return Answer(std::nullopt, std::move(error)); }

    bool isOk() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    const QString& error() const { return m_error; }

private:
    Answer(std::optional<T> v, QString e) : m_value(std::move(v)), m_error(std::move(e)) {}
    std::optional<T> m_value;
    QString m_error;
};

} // namespace kelu
