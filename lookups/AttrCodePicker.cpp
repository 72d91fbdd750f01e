/*
 * A modal picker that lists the codes of one attribute group, from the table and group column its
 * Kind names, filtered by the typed description. Each show the program asks for clears the filter
 * and runs RunSQL. RunSQL runs again on Enter, or on each edit for search-as-you-type kinds.
 * AttrGroupId must be set before showing, since every run binds it. done fills ResultCode from the
 * current row through ChosenValue and closes the query.
 */
#include "lookups/AttrCodePicker.h"
#include "platform/text/UserText.h"
#include "lookups/ListKeys.h"
#include "lookups/SearchList.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TAttrCodePicker::TAttrCodePicker(QWidget* parent, const Kind& kind) : QDialog(parent), m_kind(kind)
{
    setWindowTitle(kind.caption);
    Label1 = new QLabel(UserText("รายละเอียด", "Description"), this);
    Description = new QLineEdit(this);
    Description->setObjectName("Description");
    FullWord = new QCheckBox(UserText("หาเต็มคำ", "Whole word"), this);
    FullWord->setObjectName("FullWord");
    FullWord->setFocusPolicy(Qt::ClickFocus);
    QHBoxLayout* bottom = ChooseButtonsRow(this, BtOk, BtCancel);
    Query1 = new TQuery(this);
    Query1->DatabaseName = "DMDATA";
    Query1->Name = "Query1";
    ListData = NewSearchList(this, Query1, "ListData",
                             {{"DESCRIPTION", 260, UserText("รายละเอียด", "Description")}, {"CODE", 100, UserText("รหัส", "Code")}});

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Description, 1);
    top->addWidget(FullWord);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(ListData, 1);
    v->addLayout(bottom);
    resize(440, 380);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    ListData->OnDblClick = [this](QObject*) { done(mrOk); };
    if (kind.searchAsYouType)
        connect(Description, &QLineEdit::textEdited, this, [this] { RunSQL(); });
}

void TAttrCodePicker::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show the program asks for resets the search; a spontaneous one, which comes from the
    // window system, keeps the list as it was.
    if (!e->spontaneous())
        FormShow(this);
}

void TAttrCodePicker::FormShow(QObject*)
{
    FullWord->setChecked(false);
    Description->clear();
    Query1->Close();
    RunSQL();
    // On show, the list takes the focus only for search-as-you-type kinds that found rows. Other
    // kinds start in the edit, even when RunSQL has just moved the focus to a filled list.
    if (m_kind.searchAsYouType && !Query1->IsEmpty())
        ListData->setFocus();
    else
        Description->setFocus();
}

void TAttrCodePicker::RunSQL()
{
    Query1->Close();
    // The statement is rebuilt on every run, so the current text and Whole word setting replace
    // those of the last run. The table and column names come from the Kind.
    Query1->SQL = {QString("SELECT Id, Code, Description FROM %1 WHERE %2 = :GroupId").arg(m_kind.table, m_kind.groupColumn)};
    const QString text = Description->text().trimmed();
    if (!text.isEmpty()) {
        // Whole word compares with =, and the case still does not matter. Otherwise the text is
        // wrapped in % signs, so 'red' finds 'Dark red' only when the box is unchecked.
        const QString op = FullWord->isChecked() ? "=" : "LIKE";
        QString match = QString("UPPER(COALESCE(Description, '')) %1 UPPER(:Text)").arg(op);
        // The code test uses the same operator and the same :Text parameter as the description
        // test.
        if (m_kind.matchCode)
            match = QString("(%1 OR UPPER(Code) %2 UPPER(:Text))").arg(match, op);
        Query1->SQL << "AND " + match;
        Query1->ParamByName("Text").setAsString(FullWord->isChecked() ? text : "%" + text + "%");
    }
    Query1->ParamByName("GroupId").setAsInteger(AttrGroupId);
    Query1->Open();
    // For kinds searched on Enter, a search that finds rows hands the focus to the list so the
    // user can pick from it.
    if (!m_kind.searchAsYouType && !Query1->IsEmpty())
        ListData->setFocus();
}

void TAttrCodePicker::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    ChooseOrSearchOnEnter(this, ListData, Key, [this] { RunSQL(); });
}

void TAttrCodePicker::done(int r)
{
    ResultCode = ChosenValue(r, Query1, "Code");
    Query1->Close();
    // A plain reject (0) is passed on as mrCancel.
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
