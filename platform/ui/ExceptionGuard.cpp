#include "platform/ui/ExceptionGuard.h"
#include "platform/KogError.h"
#include "platform/ui/Modal.h"

#include <QtGlobal>

namespace {
ExceptionGuard::Handler& handler()
{
    static ExceptionGuard::Handler h;
    return h;
}

void fallback(const QString& text)
{
    try {
        Modal::MessageDlg(text, MsgIcon::Error, mbOK);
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
    if (const auto* k = dynamic_cast<const KogError*>(&e))
        return k->message();
    return QString::fromLocal8Bit(e.what());
}

void Handle(QObject* sender, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (!handler()) {
            fallback(Message(e));
            return;
        }
        try {
            handler()(sender, e);
        } catch (const std::exception& inner) {
            // The handler itself failed: show both rather than lose either.
            fallback(Message(e) + "\n" + Message(inner));
        } catch (...) {
            fallback(Message(e));
        }
    } catch (...) {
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
