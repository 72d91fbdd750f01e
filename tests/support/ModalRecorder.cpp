/*
 * Installs a responder that records each modal request and answers from the queue in order. A
 * queued reply function comes first, then a dialog action, then the queued result; a non-null
 * queued value is also written into an input request.
 */
#include "ModalRecorder.h"

ModalRecorder::ModalRecorder()
{
    Modal::setResponder([this](ModalRequest& req) {
        requests.push_back(req);
        if (m_answers.empty()) {
            if (req.kind == ModalRequest::Dialog)
                return int(mrCancel);
            return Modal::DefaultAnswer(req);
        }
        Answer a = std::move(m_answers.front());
        m_answers.pop_front();
        if (a.reply)
            return a.reply(req);
        if (a.action)
            return a.action(req.dialog);
        if (req.kind == ModalRequest::Input && !a.input.isNull())
            req.input = a.input;
        return a.result;
    });
}

ModalRecorder::~ModalRecorder()
{
    Modal::clearResponder();
}

QStringList ModalRecorder::texts() const
{
    QStringList out;
    for (const ModalRequest& r : requests)
        out << r.text;
    return out;
}
