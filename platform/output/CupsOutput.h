#pragma once
#include "platform/output/ByteOutput.h"

// A CUPS print queue. The bytes are kept until close() and then sent as one
// raw job, so the printer gets a whole stream or nothing.
class CupsOutput : public ByteOutput {
public:
    // Raises when the name is no valid queue name, when CUPS support is not
    // built in, or when the queue is still not found after OutputRetry.
    static std::unique_ptr<CupsOutput> openQueue(const QString& queue);

    static bool isValidQueueName(const QString& queue);

    void write(const QByteArray& bytes) override;
    void flush() override;
    void close() override;
    QString displayName() const override;

private:
    explicit CupsOutput(QString queue);

    QString m_queue;
    QByteArray m_data;
    bool m_open = true;
};
