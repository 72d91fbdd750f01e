/*
 * Collects a stream in memory and hands it to CUPS as one raw job when the output is closed.
 * openQueue checks the name's characters, then asks CUPS for the queue as many times as
 * OutputRetry allows, and only then constructs. write appends to the buffer, flush only checks
 * that the output is still open, and close submits at most once. Without KOG_HAVE_CUPS openQueue
 * always throws, so no instance is ever made and close never needs to send.
 */
#include "platform/output/CupsOutput.h"
#include "platform/output/FileOutput.h"
#include "platform/text/UserText.h"
#include "platform/KogError.h"
#include "platform/output/OutputRetry.h"

#include <utility>

#ifdef KOG_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {

#ifdef KOG_HAVE_CUPS
QString cupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// Without this libcups asks for a password on the terminal, which would hang a
// program that has none; a queue that wants one fails with a message instead.
const char* noPassword(const char*, http_t*, const char*, const char*, void*)
{
    return nullptr;
}

void submitRawJob(const QString& queue, const QByteArray& data)
{
    const QByteArray name = queue.toUtf8();
    // Set here as well as in openQueue, so a submission made from close() also fails rather than
    // prompting.
    cupsSetPasswordCB2(noPassword, nullptr);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), "kogpos", 0, nullptr);
    // A job id of 0 means CUPS made no job, so there is nothing to cancel.
    if (job == 0)
        throw KogError(UserText("คิวพิมพ์ \"%1\" ไม่รับงานพิมพ์: %2", "The print queue \"%1\" refused the job: %2")
                           .arg(queue, cupsError()));
    // The final 1 marks this as the job's last document, so CUPS can start printing once it is
    // finished.
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, "kogpos",
                                  CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    // The && skips the write once starting the document has already failed.
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(),
                                        static_cast<size_t>(data.size())) == HTTP_STATUS_CONTINUE;
    // The error text is taken now, because cupsFinishDocument below would replace CUPS's last
    // error.
    const QString writeError = sent ? QString() : cupsError();
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    // Statuses up to IPP_STATUS_OK_CONFLICTING are the successful ones; anything above is a
    // failure.
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        const QString why = sent ? cupsError() : writeError;
        // The job is cancelled so that the printer never gets a partial stream.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw KogError(UserText("ส่งงานพิมพ์ไปยังคิว \"%1\" ไม่สำเร็จ: %2", "Cannot send the job to the print queue \"%1\": %2")
                           .arg(queue, why));
    }
}
#endif

} // namespace

CupsOutput::CupsOutput(QString queue) : m_queue(std::move(queue)) {}

bool CupsOutput::isValidQueueName(const QString& queue)
{
    // The limit is 127 bytes of UTF-8, not 127 characters: a name of 43 Thai letters takes 129
    // bytes and is refused.
    if (queue.isEmpty() || queue.toUtf8().size() > 127)
        return false;
    for (QChar c : queue) {
        // Control characters, space, DEL and anything Qt does not count as printable are refused.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || !c.isPrint())
            return false;
        if (QStringLiteral("/\\?'\"#").contains(c))
            return false;
    }
    return true;
}

std::unique_ptr<CupsOutput> CupsOutput::openQueue(const QString& queue)
{
    if (!isValidQueueName(queue))
        throw KogError(
            UserText("\"%1\" ไม่ใช่ทั้งชื่อแฟ้มและชื่อคิวพิมพ์", "\"%1\" is neither a path nor a print queue name").arg(queue));
#ifdef KOG_HAVE_CUPS
    const QByteArray name = queue.toUtf8();
    cupsSetPasswordCB2(noPassword, nullptr);
    // The lookup is retried because a queue whose server is restarting is briefly not found. A
    // found destination is freed at once, since only its existence matters.
    const bool found = OutputRetry::run([&] {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
        if (!dest)
            return false;
        cupsFreeDests(1, dest);
        return true;
    });
    if (!found)
        throw KogError(UserText("คิวพิมพ์ \"%1\" ใช้งานไม่ได้: %2", "The print queue \"%1\" is not available: %2")
                           .arg(queue, cupsError()));
    return std::unique_ptr<CupsOutput>(new CupsOutput(queue));
#else
    throw KogError(
        UserText("พิมพ์ไปยังคิว \"%1\" ไม่ได้: โปรแกรมชุดนี้ไม่รองรับ CUPS", "Cannot print to the queue \"%1\": this build has no CUPS support").arg(queue));
#endif
}

void CupsOutput::write(const QByteArray& bytes)
{
    // Writing after close raises rather than silently dropping the bytes.
    if (!m_open)
        throw KogError(closedMessage(m_queue));
    m_data.append(bytes);
}

void CupsOutput::flush()
{
    if (!m_open)
        throw KogError(closedMessage(m_queue));
}

void CupsOutput::close()
{
    if (!m_open)
        return;
    m_open = false;
    // The buffer is taken out before sending, so a submission that throws still leaves the output
    // closed and empty.
    const QByteArray data = std::exchange(m_data, QByteArray());
    // An output closed with nothing written sends no job at all.
    if (data.isEmpty())
        return;
#ifdef KOG_HAVE_CUPS
    submitRawJob(m_queue, data);
#endif
}

QString CupsOutput::displayName() const
{
    return m_queue;
}
