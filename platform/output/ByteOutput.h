#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

// A destination for a stream of bytes, such as a receipt printer. Every
// failure raises KogError with a message that names the output.
class ByteOutput {
public:
    virtual ~ByteOutput() = default;

    virtual void write(const QByteArray& bytes) = 0;
    virtual void flush() = 0;
    // Ends the stream. An output dropped without close() delivers nothing more:
    // a half-written stream is not sent on as if it were complete.
    virtual void close() = 0;

    // How messages name the output.
    virtual QString displayName() const = 0;
};

// Opens the output a name stands for:
// - empty: the process's standard output;
// - a name holding '/': a device or file path; a missing file is created,
//   except below /dev, where only an existing device is opened; an existing
//   regular file is replaced only when it is empty or starts with replaceable
//   (what the stream always writes first), any other is refused unchanged;
//   a symbolic link is followed only to a device, any other is refused;
// - anything else: a CUPS print queue; the bytes go to it as one raw job when
//   the output is closed.
std::unique_ptr<ByteOutput> openByteOutput(const QString& name, const QByteArray& replaceable = {});
