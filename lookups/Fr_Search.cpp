/*
 * Builds the shared search dialog: a header row with a code entry and Search, Choose and Cancel
 * buttons, over a grid bound to QSearch whose rows stream in through Fetch. Key previews, button
 * clicks and grid events go through std::function members and handler methods, so descendants
 * replace OnShow and BtSearchOnClick and keep the wiring. Every close passes through done, which
 * asks FormClose first. A choice copies the KeyField of the current row into ResultCode, and a row
 * flagged deleted keeps the dialog open. The grid also colours flagged rows, re-sorts on a title
 * click and can purge a deleted document.
 */
#include "lookups/Fr_Search.h"
#include "core/Dm_Config.h"
#include "platform/text/UserText.h"
#include "lookups/DocumentPurge.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/TColor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TTitleSortState& FrSearchSortState()
{
    // Created on first call and kept for the run, so a sort picked in one dialog carries over to
    // the next.
    static TTitleSortState state;
    return state;
}

TFrSearch::TFrSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrSearch");
    setWindowTitle(UserText("ค้นหา", "Search"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(620, 420);

    PanelHeader = new QWidget(this);
    PanelHeader->setObjectName("PanelHeader");
    Label3 = new QLabel(UserText("รหัส", "Code"), PanelHeader);
    Label3->setObjectName("Label3");
    Code = new QLineEdit(PanelHeader);
    Code->setObjectName("Code");
    SetCharCaseUpper(Code);
    BtSearch = new QPushButton(UserText("ค้นหา", "Search"), PanelHeader);
    BtSearch->setObjectName("BtSearch");
    BtSearch->setFocusPolicy(Qt::ClickFocus);
    BtOk = new QPushButton(UserText("เลือก", "Choose"), PanelHeader);
    BtOk->setObjectName("BtOk");
    BtCancel = new QPushButton(UserText("ไม่เลือก", "Cancel"), PanelHeader);
    BtCancel->setObjectName("BtCancel");
    for (QPushButton* b : {BtSearch, BtOk, BtCancel})
        b->setAutoDefault(false);
    auto* hl = new QHBoxLayout(PanelHeader);
    hl->addWidget(Label3);
    hl->addWidget(Code, 1);
    hl->addWidget(BtSearch);
    hl->addWidget(BtOk);
    hl->addWidget(BtCancel);

    QSearch = new TQuery(this);
    QSearch->Name = "QSearch";
    DgSearch = new TDBGrid(this);
    DgSearch->setObjectName("DgSearch");
    DgSearch->SetDataSet(QSearch);
    Fetch = TGridPacketFetch::Stream(QSearch, DgSearch);
    DgSearch->setToolTip(UserText("สีแดง : เอกสารยกเลิก\nสีน้ำเงิน : เอกสารรับ/จ่ายแล้ว", "Red: cancelled documents\nBlue: documents received or paid"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(PanelHeader);
    v->addWidget(DgSearch, 1);

    KeyPreview = new TKeyPreview(this);
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    KeyPreview->OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    OnShow = [this](QObject* s) { FormShow(s); };
    BtSearchOnClick = [this](QObject* s) { BtSearchClick(s); };
    // The click calls whatever BtSearchOnClick holds at that moment, so a descendant that rebinds
    // it needs no new connection.
    connect(BtSearch, &QPushButton::clicked, this, [this] {
        if (BtSearchOnClick)
            BtSearchOnClick(BtSearch);
    });
    connect(BtOk, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    DgSearch->OnDblClick = [this](QObject* s) { DgSearchDblClick(s); };
    DgSearch->OnMouseDown = [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
        DgSearchMouseDown(s, b, m, p);
    };
    DgSearch->OnGetCellParams = [this](int row, TField* f, QColor& bg, QColor& fg, bool hl) {
        DgSearchGetCellParams(row, f, bg, fg, hl);
    };
    DgSearch->OnTitleBtnClick = [this](TField* f) { DgSearchTitleBtnClick(f); };
}

TFrSearch::~TFrSearch() = default;

void TFrSearch::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore; only a show the program
    // asks for resets the result and runs OnShow.
    if (!e->spontaneous()) {
        ModalResult = mrNone;
        if (OnShow)
            OnShow(this);
    }
}

void TFrSearch::FormShow(QObject*)
{
    if (!UserReadsThai()) {
        const QList<QPair<QPushButton*, const char*>> english = {
            {BtSearch, "Search"}, {BtOk, "Choose"}, {BtCancel, "Cancel"}};
        for (const auto& [b, text] : english) {
            b->setText(text);
            QFont f = b->font();
            f.setPointSize(8);
            b->setFont(f);
        }
        DgSearch->setToolTip(QString());
    }
    // Each show starts with a closed list and an empty code, so rows of an earlier search are not
    // offered.
    QSearch->Close();
    Code->clear();
    Code->setFocus();
}

void TFrSearch::BtSearchClick(QObject*)
{
    QSearch->Close();
    QSearch->Open();
    if (!QSearch->IsEmpty()) {
        DgSearch->setFocus();
        QSearch->First();
    }
}

void TFrSearch::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // Enter chooses when the grid has focus and otherwise runs the current search action; Down
    // from the code entry moves into the list.
    if (IsEnterKey(Key)) {
        if (focus && focus->objectName().compare("DgSearch", Qt::CaseInsensitive) == 0)
            SetModalResult(mrOk);
        else if (BtSearchOnClick)
            BtSearchOnClick(this);
    } else if (Key == Qt::Key_Escape) {
        SetModalResult(mrCancel);
    } else if (Key == Qt::Key_Down && focus == Code) {
        DgSearch->setFocus();
    }
}

void TFrSearch::FormKeyPress(QObject*, QChar& Key)
{
    // Enter is handled in FormKeyDown; the carriage-return character is blanked so it goes no
    // further as a typed character.
    if (Key == QChar('\r'))
        Key = QChar();
}

void TFrSearch::DgSearchDblClick(QObject*)
{
    SetModalResult(mrOk);
}

void TFrSearch::SetModalResult(int result)
{
    done(result);
}

void TFrSearch::reject()
{
    done(mrCancel);
}

void TFrSearch::done(int r)
{
    // A result of 0 becomes Cancel. If FormClose sets Action to caNone, ModalResult goes back to
    // mrNone and the dialog stays open. Otherwise the dialog closes with the result FormClose
    // leaves, which can turn OK into Cancel.
    ModalResult = r == 0 ? int(mrCancel) : r;
    TCloseAction action = TCloseAction::caHide;
    FormClose(this, action);
    if (action == TCloseAction::caNone) {
        ModalResult = mrNone;
        return;
    }
    QDialog::done(ModalResult);
}

void TFrSearch::FormClose(QObject*, TCloseAction& Action)
{
    // On OK with rows, ResultCode is the KeyField of the current row. A row whose DelFlag is Y is
    // refused: the user is told, and also given DelRemark when that field exists. ResultCode is
    // then emptied, and caNone keeps the dialog open. Any other close, including OK on an empty or
    // closed list, empties ResultCode and turns the result into Cancel.
    if (ModalResult == mrOk && QSearch->Active() && !QSearch->IsEmpty()) {
        ResultCode = QSearch->FieldByName(KeyField).AsString();
        TDataSet* ds = DgSearch->DataSet();
        TField* del = ds ? ds->FindField("DelFlag") : nullptr;
        if (del && del->AsString() == "Y") {
            Modal::Information(UserText("เอกสารถูกยกเลิกแล้ว", "Document Was Deleted"));
            if (TField* why = ds->FindField("DelRemark"))
                Modal::Information(UserText("สาเหตุยกเลิก : ", "Reason for the cancellation: ") + why->AsString());
            ResultCode.clear();
            Action = TCloseAction::caNone;
        }
        return;
    }
    ResultCode.clear();
    ModalResult = mrCancel;
}

void TFrSearch::DgSearchGetCellParams(int row, TField*, QColor& Background, QColor& Foreground, bool Highlight)
{
    TDataSet* ds = DgSearch->DataSet();
    if (!ds)
        return;
    struct Rule {
        const char* field;
        const char* value;
        TColor color;
    };
    // Only the first of these fields the data set has decides the row. For example, a list with
    // both DelFlag and Clear is coloured by DelFlag alone: red when it is Y, plain colours
    // otherwise. Lists with none of them keep the grid's own colours.
    static const Rule rules[] = {{"DelFlag", "Y", clRed}, {"Clear", "Y", clBlue}, {"Active", "N", clRed}};
    for (const Rule& r : rules) {
        TField* f = ds->FindField(r.field);
        if (!f)
            continue;
        const QString value = ds->RowValue(row, f->Index()).toString();
        if (value == QLatin1String(r.value))
            Background = ToQColor(r.color);
        else
            Background = ToQColor(Highlight ? clWindowText : clWindow);
        if (Highlight)
            Foreground = ToQColor(clHighlightText);
        return;
    }
}

void TFrSearch::DgSearchTitleBtnClick(TField* Field)
{
    // A false return from TitleSortStatement leaves the list as it is. The qualified call reopens
    // QSearch with the re-sorted statement as it stands, without running a descendant's own
    // rebuild of it.
    if (!Field || !TitleSortStatement(QSearch->SQL, *Field, FrSearchSortState()))
        return;
    TFrSearch::BtSearchClick(this);
}

void TFrSearch::DgSearchMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint)
{
    // Only a right click with exactly Shift and Control held goes on; holding Alt or Meta as well
    // drops the gesture.
    const auto held = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (Button != Qt::RightButton || held != (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    TDataSet* ds = DgSearch->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    TField* id = ds->FindField("Id");
    TField* delFlag = ds->FindField("Delflag");
    // Only a current row with a positive Id and a deletion flag of Y can be purged.
    if (!id || !delFlag || id->AsLargeInt() <= 0 || delFlag->AsString() != "Y")
        return;
    // Removing a document needs the delete right, and only known tables are
    // touched: any other name is an error, said before anything is asked.
    if (!DmConfig || !DmConfig->RightDelete)
        return;
    CheckPurgeTable(PurgeTable);
    if (!ConfirmBox("Confirm Delete #1/2 ?") || !ConfirmBox("Confirm Delete #2/2 ?"))
        return;
    // After the purge, the list is read again with the same statement so the removed row
    // disappears.
    PurgeDocument(PurgeTable, id->AsLargeInt());
    TFrSearch::BtSearchClick(this);
}

bool TFrSearch::ConfirmBox(const QString& Message)
{
    return Modal::Confirm(Message, ToQColor(clBlue), ToQColor(clWhite));
}
