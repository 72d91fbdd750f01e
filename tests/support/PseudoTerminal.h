#pragma once
#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial device: the program opens
// the slave by its path, the test reads what reached the device on the master.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    QString path() const { return m_path; }
    // Everything written so far (waits briefly for bytes still under way).
    QByteArray readAll();
    // The baud rate the line is set to now, 0 when unknown.
    int baudRate() const;

private:
    int m_master = -1;
    int m_slave = -1; // kept open so the line's settings survive the program's close
    QString m_path;
};
