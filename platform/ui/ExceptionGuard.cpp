/*
 * Run catches anything fn throws and passes it to Handle. Handle rethrows the stored exception to
 * sort it. A refusal is shown as a warning box. With no installed handler, the message goes to an
 * error box; otherwise the handler gets it. showBox logs the text when the box itself throws, so
 * nothing escapes.
 */
#include "platform/ui/ExceptionGuard.h"
#include "platform/KogError.h"
#include "platform/ui/Modal.h"

#include <QtGlobal>
#include <new>

namespace {
// A function-local static holds the handler, set and cleared through setHandler and clearHandler.
ExceptionGuard::Handler& handler()
{
    static ExceptionGuard::Handler h;
    return h;
}

void showBox(const QString& text, MsgIcon icon = MsgIcon::Error)
{
    try {
        Modal::MessageDlg(text, icon, mbOK);
    } catch (...) {
        qCritical("%s", qUtf8Printable(text));
    }
}
} // namespace

namespace ExceptionGuard {

void setHandler(Handler h) { handler() = std::move(h); }
void clearHandler() { handler() = nullptr; }

QString Message(const std::exception& e)
{
    // KogError carries its own user message, so its what() is not used.
    if (const auto* k = dynamic_cast<const KogError*>(&e))
        return k->message();
    // What the library says ("std::bad_alloc") tells the user nothing.
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Insufficient memory");
    return QString::fromLocal8Bit(e.what());
}

void Handle(QObject* sender, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const auto* k = dynamic_cast<const KogError*>(&e);
        if (k && k->kind() == KogError::Refused) {
            showBox(k->message(), MsgIcon::Warning);
            return;
        }
        if (!handler()) {
            showBox(Message(e));
            return;
        }
        try {
            handler()(sender, e);
        } catch (const std::exception& inner) {
            // The handler itself failed: show both rather than lose either.
            showBox(Message(e) + "\n" + Message(inner));
        } catch (...) {
            showBox(Message(e));
        }
    } catch (...) {
        // An exception not caught as std::exception is handled again as a KogError with a generic
        // text.
        Handle(sender, std::make_exception_ptr(KogError("Unknown exception")));
    }
}

bool Run(QObject* sender, const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        Handle(sender, std::current_exception());
        return false;
    }
}

} // namespace ExceptionGuard
