#pragma once
#include <QByteArray>
#include <QString>

// A serial port opened by the name stored with a terminal ("COM1:" .. "COMn:",
// mapped to a device by the installation's com_ports setting, or a device path
// under /dev) at a baud rate. The line runs 8N1 without flow control, RTS and
// DTR raised on open; bytes are written unchanged and nothing is read back.
// Every failure throws KogError with a message, in the user's language, that
// names the port.
class TSerialPort {
public:
    TSerialPort() = default;
    TSerialPort(const QString& portName, int baudRate) : PortName(portName), BaudRate(baudRate) {}
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    QString PortName;
    int BaudRate = 9600;
    int WriteTimeoutMs = 2000; // per send, for a device that stops taking bytes

    void Connect();
    void Disconnect(); // never throws; nothing happens when not connected
    bool Connected() const { return m_fd >= 0; }
    void SendByte(unsigned char byte);
    void SendString(const QByteArray& bytes);

    // The device a port name stands for; throws KogError for a name that is none.
    static QString DevicePath(const QString& portName);
    // True for the baud rates the line can be set to.
    static bool BaudRateSupported(int baudRate);

private:
    QString Label() const;
    int m_fd = -1;
    QString m_path;
};

// Opens the port, writes the bytes and closes it again.
void SendToSerialPort(const QString& portName, int baudRate, const QByteArray& bytes);
