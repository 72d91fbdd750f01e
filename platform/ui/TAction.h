#pragma once
#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <functional>

class QBoxLayout;
class QKeyEvent;
class QToolButton;
class QWidget;

// An action of a form: caption, hint, image and shortcut, run by its tool-bar
// button or its shortcut. The shortcut is not registered with Qt: the form's key
// preview offers keys to its action list first, so an edit cannot swallow it
// (Ctrl+X in a line edit), and an action without a handler takes no key.
class TAction : public QAction {
    Q_OBJECT
public:
    TAction(const QString& name, QObject* parent);

    QKeySequence ShortCut;
    int ImageIndex = -1;
    std::function<void(QObject* sender)> OnExecute;
    // The action abandons the record (a new one in its place): input still being
    // typed in a grid cell is not written nor checked first, it goes with the record.
    bool AbandonsInput = false;

    void SetCaption(const QString& c) { setText(c); }
    void SetHint(const QString& h) { setToolTip(h); setStatusTip(h); }
    // Runs the handler; false when there is none, the action is disabled, or the
    // input being typed in a grid cell was refused by its check (CommitPendingEdit;
    // not asked when AbandonsInput).
    bool Execute(QObject* sender = nullptr);
};

// The actions of a form with their image list.
class TActionList : public QObject {
    Q_OBJECT
public:
    explicit TActionList(QObject* parent = nullptr) : QObject(parent) {}

    QList<QIcon> Images;
    QList<TAction*> Actions;

    TAction* Add(const QString& name, const QString& caption, const QString& hint, int image,
                 const QKeySequence& shortcut = QKeySequence());
    // Runs the enabled action with a handler whose shortcut is this key; true when one ran.
    bool IsShortCut(const QKeyEvent& e);
    // A flat tool-bar button showing the action's caption, hint and image.
    QToolButton* MakeButton(TAction* action, QWidget* parent, const QString& name);
    // MakeButton at the forms' tool-bar size (54 x 36), added to the bar's row.
    QToolButton* AddToolButton(TAction* action, QBoxLayout* row, const QString& name);
};
