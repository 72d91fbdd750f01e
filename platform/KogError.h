#pragma once
#include <QString>
#include <stdexcept>

// The one exception type the program raises; the application handler shows and logs it.
class KogError : public std::runtime_error {
public:
    // What the program tells the user besides the message: a lost connection
    // is worth its own words, since trying again reconnects. Refused: what the
    // user typed is refused; the message says why, in the user's language, and
    // is a warning where it was typed, not an error of the program. Busy:
    // what another session holds was not given within the wait; nothing of
    // the statement's transaction stands, and trying again later may pass.
    enum Kind { General, ConnectionLost, Refused, Busy };

    explicit KogError(const QString& msg, Kind kind = General)
        : std::runtime_error(msg.toStdString()), m_message(msg), m_kind(kind) {}
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    // The same error told with more context.
    KogError withMessage(const QString& msg) const { return KogError(msg, m_kind); }

private:
    QString m_message;
    Kind m_kind;
};
