#pragma once
#include "lookups/TitleSort.h"
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The title-sort state of this unit, shared by its dialogs.
TTitleSortState& SearchMiscSortState();

// Codes of one Misc group by description or code. The caller sets the caption.
// OK hands over the current row's code and description, empty on an empty list
// (the result stays OK).
class TF_SearchMisc : public QDialog {
    Q_OBJECT
public:
    explicit TF_SearchMisc(QWidget* parent = nullptr);

    QString GroupCode;
    QString ResultCode;
    QString ResultDescription;

    QLabel* Label1;
    QLineEdit* EnterString;
    QCheckBox* FullWord;
    TDBGrid* ListData;
    QPushButton *Bok, *BCancel;
    TQuery* Query1;
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void RunSearch();
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ListDataTitleBtnClick(TField* Field);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};
extern TF_SearchMisc* F_SearchMisc;
