#pragma once
#include "lookups/TitleSort.h"
#include "platform/db/TQuery.h"
#include "platform/ui/GridPacketFetch.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TDBGrid.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

// The title-sort state of this unit, shared by every search dialog built on TFrSearch.
TTitleSortState& FrSearchSortState();

// Base of the modal search dialogs that list one query and hand back one column
// of the chosen row. Descendants give QSearch its statement, rebind
// BtSearchOnClick (and OnShow) to their own handlers, and call the base ones.
class TFrSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFrSearch(QWidget* parent = nullptr);
    ~TFrSearch() override;

    QString PurgeTable;
    QString KeyField;
    QString ResultCode;

    QWidget* PanelHeader;
    QLabel* Label3;
    QLineEdit* Code;
    QPushButton* BtSearch;
    QPushButton* BtOk;
    QPushButton* BtCancel;
    TDBGrid* DgSearch;
    TQuery* QSearch;
    // The list shows its first rows as soon as the statement returns them; the
    // rest follows on idle turns. A choice made meanwhile is the current row.
    TGridPacketFetch* Fetch;
    TKeyPreview* KeyPreview;

    int ModalResult = mrNone;

    std::function<void(QObject*)> OnShow;
    std::function<void(QObject*)> BtSearchOnClick;

    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void DgSearchDblClick(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void DgSearchGetCellParams(int row, TField* Field, QColor& Background, QColor& Foreground, bool Highlight);
    void DgSearchTitleBtnClick(TField* Field);
    void DgSearchMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint pos);
    bool ConfirmBox(const QString& Message);

    // Setting a modal result closes the dialog unless FormClose refuses.
    void SetModalResult(int result);
    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};
