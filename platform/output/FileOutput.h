#pragma once
#include "platform/output/ByteOutput.h"

// Bytes written straight to a file descriptor: a device, a file or standard
// output. Nothing is held back, so flush() has nothing to do.
class FileOutput : public ByteOutput {
public:
    static std::unique_ptr<FileOutput> standardOutput();
    // Busy or missing devices are tried again (OutputRetry) before it raises.
    // An existing regular file is replaced only when it is empty or starts with
    // replaceable; any other is refused and left as it is. A symbolic link is
    // followed only to a device.
    static std::unique_ptr<FileOutput> openPath(const QString& path, const QByteArray& replaceable = {});

    ~FileOutput() override;

    void write(const QByteArray& bytes) override;
    void flush() override;
    void close() override;
    QString displayName() const override;

private:
    FileOutput(int fd, bool ownsFd, QString name);

    int m_fd;
    bool m_ownsFd;
    QString m_name;
};

// The refusal of a write to an output that is closed, naming it.
QString closedMessage(const QString& name);
