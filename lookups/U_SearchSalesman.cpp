/*
 * Lets the user find a salesman by a code prefix and by parts of the name and surname, lists the
 * matches with their department, and returns the chosen code. The sort order lives in a file-level
 * index. Each show resets it to code, and a click on a column title changes it for the next search
 * only; the click does not re-query the list. Every way of ending passes through done, which reads
 * the chosen code before the query closes.
 */
#include "lookups/U_SearchSalesman.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TF_SearchSalesman* F_SearchSalesman = nullptr;

namespace {
// The sort of the next search, shared by the unit's dialogs: 0 code, 1 name, 2 surname, 3 department.
int SortIndex = 0;
} // namespace

TF_SearchSalesman::TF_SearchSalesman(QWidget* parent) : QDialog(parent)
{
    setObjectName("F_SearchSalesman");
    setWindowTitle(UserText("ค้นหาพนักงานขาย", "Search salesmen"));
    Label1 = new QLabel(UserText("รหัส", "Code"), this);
    Label2 = new QLabel(UserText("ชื่อ", "Name"), this);
    Label3 = new QLabel(UserText("นามสกุล", "Surname"), this);
    SCode = new QLineEdit(this);
    SCode->setObjectName("SCode");
    SCode->setMaxLength(10);
    SetCharCaseUpper(SCode);
    SName = new QLineEdit(this);
    SName->setObjectName("SName");
    SName->setMaxLength(30);
    SSurname = new QLineEdit(this);
    SSurname->setObjectName("SSurname");
    SSurname->setMaxLength(30);
    BSearch = new QPushButton(UserText("ค้นหา", "Search"), this);
    BSearch->setFocusPolicy(Qt::ClickFocus);
    BSearch->setAutoDefault(false);
    QHBoxLayout* bottom = ChooseButtonsRow(this, Bok, BCancel);

    Query1 = new TQuery(this);
    Query1->DatabaseName = "DMDATA";
    ListData = NewSearchList(this, Query1, "ListData",
                             {{"Name", 153, UserText("ชื่อ", "Name")},
                              {"Surname", 153, UserText("นามสกุล", "Surname")},
                              {"Code", 85, UserText("รหัส", "Code")},
                              {"Description", 139, UserText("ชื่อแผนก", "Department name")}});

    auto* edits = new QGridLayout;
    edits->addWidget(Label1, 0, 0);
    edits->addWidget(SCode, 0, 1);
    edits->addWidget(Label2, 1, 0);
    edits->addWidget(SName, 1, 1);
    edits->addWidget(Label3, 2, 0);
    edits->addWidget(SSurname, 2, 1);
    edits->addWidget(BSearch, 2, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(edits);
    v->addWidget(ListData, 1);
    v->addLayout(bottom);
    resize(580, 420);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    KeyPreview->OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    connect(BSearch, &QPushButton::clicked, this, [this] { BSearchClick(BSearch); });
    // A double click on a row ends with OK, so done takes that row's code.
    ListData->OnDblClick = [this](QObject*) { done(mrOk); };
    ListData->OnTitleBtnClick = [this](TField* f) { ListDataTitleClick(f); };
}

void TF_SearchSalesman::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

void TF_SearchSalesman::FormShow(QObject*)
{
    SortIndex = 0;
    SCode->clear();
    SName->clear();
    SSurname->clear();
    Query1->Close();
    SName->setFocus();
}

void TF_SearchSalesman::BSearchClick(QObject*)
{
    static const char* const orders[] = {"S.Code", "S.Name", "S.SurName", "M.Description"};
    Query1->Close();
    // The inner join leaves out any salesman whose department has no DEPARTMENT row in Misc.
    // COALESCE lets a salesman with no name or surname still match the pattern "%%" when those
    // edits are blank.
    Query1->SQL = {"SELECT S.Code, S.Name, S.Surname, M.Description",
                   "FROM Salesman S INNER JOIN Misc M ON M.GroupCode = 'DEPARTMENT' AND M.Id = S.Department",
                   "WHERE UPPER(S.Code) LIKE UPPER(:Code) AND UPPER(COALESCE(S.Name, '')) LIKE UPPER(:Name)"
                   " AND UPPER(COALESCE(S.Surname, '')) LIKE UPPER(:Surname)",
                   QString("ORDER BY ") + orders[SortIndex]};
    // The code matches from its start, while name and surname match anywhere: code "S1" gives
    // "S1%", which matches "S12" but not "AS1".
    Query1->ParamByName("Code").setAsString(SCode->text() + "%");
    Query1->ParamByName("Name").setAsString("%" + SName->text() + "%");
    Query1->ParamByName("Surname").setAsString("%" + SSurname->text() + "%");
    Query1->Open();
    // Focus moves to the list only when the search found rows.
    if (!Query1->IsEmpty())
        ListData->setFocus();
}

void TF_SearchSalesman::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    ChooseOrSearchOnEnter(this, ListData, Key, [this] { BSearchClick(this); });
}

void TF_SearchSalesman::FormKeyPress(QObject*, QChar& Key)
{
    // Drops the carriage-return character, so Enter reaches the focused edit or list only as the
    // key handled in FormKeyDown.
    if (Key == QChar('\r'))
        Key = QChar();
}

void TF_SearchSalesman::mouseDoubleClickEvent(QMouseEvent*)
{
    // A double click on the dialog's own surface, outside any widget that takes the click, chooses
    // the current row just as OK does.
    done(mrOk);
}

void TF_SearchSalesman::ListDataTitleClick(TField* Field)
{
    // A click on a title that has no field leaves the sort unchanged.
    if (!Field)
        return;
    static const char* const names[] = {"CODE", "NAME", "SURNAME", "DESCRIPTION"};
    const QString name = Field->FieldName.toUpper();
    // Names are compared after toUpper, and a title other than the four leaves the sort as it was.
    // Example: the field "Surname" sets index 2, so the next search sorts by S.SurName.
    for (int i = 0; i < 4; ++i)
        if (name == names[i])
            SortIndex = i;
}

void TF_SearchSalesman::done(int r)
{
    // Called before Close, while the query's current row still exists.
    ResultCode = ChosenValue(r, Query1, "Code");
    Query1->Close();
    // A Qt rejection passes 0, which ends as mrCancel.
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
