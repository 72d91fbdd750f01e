/*
 * Misc code picker: Query1 lists the rows of one GroupCode whose description or code contains the
 * typed text, and each show clears the text and lists the whole group. The key preview handles
 * Enter (search from the edit, choose in the list), Esc (cancel) and Down (into the list). A title
 * click rewrites Query1's ORDER BY line through this unit's shared sort state and searches again.
 * Closing with OK copies the current row's code and description into the result fields.
 */
#include "lookups/U_SearchMisc.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

TF_SearchMisc* F_SearchMisc = nullptr;

// A function-local static, made on the first call and kept for the process, so every dialog of
// this unit shares the direction of its title sort.
TTitleSortState& SearchMiscSortState()
{
    static TTitleSortState state;
    return state;
}

TF_SearchMisc::TF_SearchMisc(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_SearchMisc");
    Label1 = new QLabel(UserText("รายละเอียด", "Description"), this);
    EnterString = new QLineEdit(this);
    EnterString->setObjectName("EnterString");
    FullWord = new QCheckBox(UserText("หาเต็มคำ", "Whole word"), this);
    FullWord->setObjectName("FullWord");
    FullWord->hide();
    QHBoxLayout* bottom = ChooseButtonsRow(this, Bok, BCancel);

    Query1 = new TQuery(this);
    Query1->DatabaseName = "DMDATA";
    Query1->SQL = {"SELECT Id, Code, GroupCode, Description FROM Misc",
                   "WHERE GroupCode = :GroupCode AND (UPPER(Description) LIKE UPPER(:Text) OR UPPER(Code) LIKE UPPER(:Text))",
                   "order by Code"};
    ListData = NewSearchList(this, Query1, "ListData",
                             {{"Description", 300, UserText("รายละเอียด", "Description")},
                              {"Code", 100, UserText("รหัส", "Code")}});
    QFont bold = ListData->horizontalHeader()->font();
    bold.setBold(true);
    ListData->horizontalHeader()->setFont(bold);
    ListData->horizontalHeader()->setStyleSheet("QHeaderView::section { color: blue; }");

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(EnterString, 1);
    top->addWidget(FullWord);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(ListData, 1);
    v->addLayout(bottom);
    resize(460, 400);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    ListData->OnDblClick = [this](QObject*) { done(mrOk); };
    ListData->OnTitleBtnClick = [this](TField* f) { ListDataTitleBtnClick(f); };
}

void TF_SearchMisc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

void TF_SearchMisc::FormShow(QObject*)
{
    FullWord->setChecked(false);
    // With the text cleared, RunSearch binds "%%" and lists every row of the group.
    EnterString->clear();
    Query1->Close();
    RunSearch();
    EnterString->setFocus();
}

void TF_SearchMisc::RunSearch()
{
    Query1->Close();
    Query1->ParamByName("GroupCode").setAsString(GroupCode);
    // One parameter serves both LIKEs, case-insensitively: "ab" becomes "%ab%" for the description
    // and for the code.
    Query1->ParamByName("Text").setAsString("%" + EnterString->text() + "%");
    Query1->Open();
    // Focus moves to the list only when rows were found; otherwise it stays where it was.
    if (!Query1->IsEmpty())
        ListData->setFocus();
}

void TF_SearchMisc::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // Setting Key to 0 consumes the key. Enter in the list chooses and Enter in the edit searches;
    // either way, an Enter that does not choose moves focus to the list.
    if (IsEnterKey(Key)) {
        Key = 0;
        if (focus == ListData) {
            done(mrOk);
            return;
        }
        if (focus == EnterString)
            RunSearch();
        ListData->setFocus();
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        done(mrCancel);
    } else if (Key == Qt::Key_Down && focus == EnterString) {
        Key = 0;
        ListData->setFocus();
    }
}

void TF_SearchMisc::ListDataTitleBtnClick(TField* Field)
{
    // A click without a field, or on a memo, blob, REMARK, MEMO or REFERENCE field, leaves the
    // order and the list unchanged.
    if (!Field || !TitleSortStatement(Query1->SQL, *Field, SearchMiscSortState(), {"REFERENCE"}))
        return;
    RunSearch();
}

void TF_SearchMisc::done(int r)
{
    // OK on an empty list still closes with OK but clears both results.
    if (r == mrOk && Query1->Active() && !Query1->IsEmpty()) {
        ResultCode = Query1->FieldByName("Code").AsString();
        ResultDescription = Query1->FieldByName("Description").AsString();
    } else {
        ResultCode.clear();
        ResultDescription.clear();
    }
    Query1->Close();
    // A result of 0, as QDialog::reject passes, becomes mrCancel.
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
