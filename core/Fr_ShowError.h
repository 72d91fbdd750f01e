#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTimer;

// The red error dialog of the application's error handler. It closes itself
// about nine seconds after it was shown unless the user starts sending.
class TFrShowError : public QDialog {
    Q_OBJECT
public:
    explicit TFrShowError(QWidget* parent = nullptr);
    ~TFrShowError() override;

    QPlainTextEdit* ErrorBox;
    QPushButton* BOk;
    QPushButton* BCancel;
    QTimer* Timer1;

    // Set by the caller before the dialog is shown.
    QString ErrorText;

    void FormShow();
    void Timer1Timer();
    void BOkClick();
    void BCancelClick();

    // The report "Send Error" would mail.
    QString MailSubject() const;
    QString MailBody() const;

    int Countdown() const { return m_countdown; }
    bool Sending() const { return m_sending; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_countdown = 10;
    bool m_sending = false;
};

extern TFrShowError* FrShowError;
