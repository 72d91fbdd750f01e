#pragma once
#include <QString>
#include <exception>
#include <functional>

class QObject;

// Qt's event loop must never see an exception. Whatever escapes an event
// handler is caught here and handed to one application-wide handler, which
// the program installs once; without one the message goes to an error box.
namespace ExceptionGuard {

using Handler = std::function<void(QObject* sender, const std::exception& e)>;

void setHandler(Handler h);
void clearHandler();

// Runs fn; an exception escaping it goes to the handler. True when fn returned normally.
bool Run(QObject* sender, const std::function<void()>& fn);

// Hands a caught exception to the handler (call from inside a catch block or
// with a stored exception pointer). A refusal of typed input (KogError::Refused)
// is no error: it is shown as a warning and not handed on.
void Handle(QObject* sender, std::exception_ptr error);

// The text of an exception: the program's own message for KogError, "Insufficient
// memory" for a failed allocation, what() otherwise.
QString Message(const std::exception& e);

} // namespace ExceptionGuard
