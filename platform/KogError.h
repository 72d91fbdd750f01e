#pragma once
#include <QString>
#include <stdexcept>

// The one exception type the program raises; the application handler shows and logs it.
class KogError : public std::runtime_error {
public:
    explicit KogError(const QString& msg)
        : std::runtime_error(msg.toStdString()), m_message(msg) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
