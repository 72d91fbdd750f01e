#pragma once
#include "platform/ui/Modal.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// Records every message box and modal dialog and answers from a queue; with the
// queue empty, message boxes get their first sensible default (OK, or No for a
// question) and dialogs get mrCancel. Installed for its own lifetime.
class ModalRecorder {
public:
    using DialogAction = std::function<int(QDialog*)>;

    ModalRecorder();
    ~ModalRecorder();

    void answer(int result) { m_answers.push_back({result, nullptr, {}, nullptr}); }
    void answerInput(const QString& value, int result = mrOk) { m_answers.push_back({result, nullptr, value, nullptr}); }
    // The next modal dialog is operated by the action, whose result is the dialog's.
    void operate(DialogAction action) { m_answers.push_back({0, std::move(action), {}, nullptr}); }
    // The next request, of whatever kind, is answered by the function (which
    // may look at the state it is asked in, or change it).
    void reply(std::function<int(ModalRequest&)> answer) { m_answers.push_back({0, nullptr, {}, std::move(answer)}); }

    std::vector<ModalRequest> requests;
    QStringList texts() const;
    bool saw(const QString& text) const { return texts().contains(text); }

private:
    struct Answer {
        int result;
        DialogAction action;
        QString input;
        std::function<int(ModalRequest&)> reply;
    };
    std::deque<Answer> m_answers;
};
