/*
 * Shows an error text in a fixed-size red dialog with two buttons and a one-second timer. Each
 * showing resets the text, the focus and the countdown. The timer then counts down and ends the
 * dialog with mrCancel unless sending has begun. "Send Error" mails a report built from
 * configuration values and the error text before closing. Both buttons end the dialog with the
 * same result, mrCancel.
 */
#include "core/Fr_ShowError.h"
#include "core/Dm_Config.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/ui/Modal.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

TFrShowError* FrShowError = nullptr;

TFrShowError::TFrShowError(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(UserText("ข้อความแจ้งข้อผิดพลาด", "Error Message"));
    setFixedSize(344, 101);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::red);
    setPalette(pal);

    ErrorBox = new QPlainTextEdit(this);
    ErrorBox->setReadOnly(true);
    ErrorBox->setGeometry(0, 0, 344, 65);
    ErrorBox->setStyleSheet("QPlainTextEdit { background-color: red; color: white; }");

    QFont bold = font();
    bold.setBold(true);
    BOk = new QPushButton(UserText("ส่งรายงาน", "Send Error"), this);
    BOk->setFont(bold);
    BOk->setGeometry(88, 70, 80, 25);
    BCancel = new QPushButton(UserText("ไม่ส่ง", "Don't Send"), this);
    BCancel->setFont(bold);
    BCancel->setGeometry(176, 70, 80, 25);
    connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
    connect(BCancel, &QPushButton::clicked, this, [this] { BCancelClick(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

TFrShowError::~TFrShowError()
{
    if (FrShowError == this)
        FrShowError = nullptr;
}

void TFrShowError::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrShowError::FormShow()
{
    move(50, 100);
    // The text separates its lines with carriage returns alone.
    QString shown = ErrorText;
    // CRLF pairs are replaced before lone carriage returns, so each pair becomes one line break
    // rather than two.
    shown.replace("\r\n", "\n").replace('\r', '\n');
    ErrorBox->setPlainText(shown);
    BCancel->setFocus();
    m_sending = false;
    // Nine timer ticks bring 10 down to 1, and at 1 Timer1Timer ends the dialog.
    m_countdown = 10;
}

void TFrShowError::Timer1Timer()
{
    // Once sending has started the countdown is frozen, so a tick can no longer close the dialog.
    if (m_sending)
        return;
    --m_countdown;
    if (m_countdown == 1)
        done(mrCancel);
}

void TFrShowError::BCancelClick()
{
    done(mrCancel);
}

QString TFrShowError::MailSubject() const
{
    // Without a configuration both parts are empty, and the subject becomes "Error" followed by
    // two spaces.
    const QString db = DmConfig ? DmConfig->DatabaseName.trimmed() : QString();
    const QString caption = DmConfig ? DmConfig->MenuCaption.trimmed() : QString();
    return "Error " + db + " " + caption;
}

QString TFrShowError::MailBody() const
{
    const QString user = DmConfig ? DmConfig->UserCode.trimmed() : QString();
    // The parts are separated by carriage returns, the separator that FormShow turns into line
    // breaks for display.
    return "[User = " + user + "] " + QChar('\r') + "Local IP = " + GetLocalIPAddress() + QChar('\r') + ErrorText;
}

void TFrShowError::BOkClick()
{
    // This is set before mailing, so any timer tick that arrives meanwhile leaves the dialog open.
    m_sending = true;
    if (DmConfig)
        DmConfig->SendErrorMail(MailSubject(), MailBody());
    done(mrCancel);
}
