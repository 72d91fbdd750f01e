#pragma once
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TAction.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>
#include <functional>

// Base of the document forms: a tool bar driven by an action list with fixed
// shortcuts, Enter to the next field, Esc to leave, and an exit question.
// Descendants rebind the On* events to their own handlers of the same name and
// call the base handlers (TFrForm::FormShow, ...) where they want them.
class TFrForm : public QWidget {
    Q_OBJECT
public:
    explicit TFrForm(QWidget* parent = nullptr);
    ~TFrForm() override;

    QWidget* Panel2;
    QWidget* ToolBar1;
    QToolButton *BNew, *BDel, *BSave, *BChgCode, *BHist, *BCopy, *BPrint, *BApporved, *BExit;
    QWidget* ClientPanel; // where descendants put their controls
    QStatusBar* StatusBar1;
    QList<QLabel*> StatusPanels; // widths 200 and 50
    QLineEdit* ChgCode;
    TActionList* ActionList1;
    TAction *AcNew, *AcDel, *AcSave, *AcHist, *AcCopy, *AcPrint, *AcExit, *AcChgCode, *AcApporved;
    TKeyPreview* KeyPreview;

    // Events bound to handlers by name; descendants may rebind them.
    std::function<void(QObject*)> OnShow;
    std::function<void(QObject*, TCloseAction&)> OnClose;

    void FormShow(QObject* Sender);
    void AcNewExecute(QObject* Sender);
    void AcExitExecute(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);

    void SetStatusText(int panel, const QString& text);
    // The tool bar's captions and hints in the user's language.
    void CaptionActions();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// The captions and hints of a form's tool-bar actions (AcNew, AcSave, ...) in
// the user's language.
void CaptionFormActions(TActionList& List);
