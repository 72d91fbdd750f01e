/*
 * Runs the product and service search that can return several codes. The filter panel collects
 * name or code text, a type and a group chosen through Misc searches, three sizes, a product kind
 * and attribute ranges. BtSearchClick gathers these into a TProductSearchFilter and copies the
 * statement built by ProductSearchStatement into QSearch. The grid's columns follow the configured
 * layout, F12 toggles a picture panel fed from the current row, and the order in which rows are
 * marked is tracked so SelectedCodes returns codes in that order. FormShow resets every filter
 * from the configuration and the last search before each use.
 */
#include "lookups/Fr_SearchProductServiceMulSelect.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/AttrRange.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/Fr_PreviewDetailMfg.h"
#include "lookups/ProductSearchStatement.h"
#include "lookups/U_SearchMisc.h"
#include "platform/ui/TDBEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

TFrSearchProductServiceMulSelect* FrSearchProductServiceMulSelect = nullptr;

namespace {

// Reads a column of DM's configuration row as text; gives an empty string when there is no DM, the
// configuration is closed or the column is absent.
QString configText(const char* column)
{
    if (!DM || !DM->QConfig->Active())
        return QString();
    TField* f = DM->QConfig->FindField(column);
    return f ? f->AsString() : QString();
}

// Reads a column of DM's configuration row as an integer, with 0 in the same cases where
// configText gives an empty string.
int configInt(const char* column)
{
    if (!DM || !DM->QConfig->Active())
        return 0;
    TField* f = DM->QConfig->FindField(column);
    return f ? f->AsInteger() : 0;
}

// One grid column after code and name: field, Thai title, width and whether it aligns right.
struct LayoutColumn {
    const char* field;
    const char* title;
    int width;
    bool right;
    // The title for a user who reads English.
    const char* english() const;
};

const char* LayoutColumn::english() const
{
    // Titles are matched by exact string comparison; a title missing from the table is returned as
    // it stands.
    static const std::pair<const char*, const char*> names[] = {
        {"หมายเหตุ", "Remark"},
        {"สำนักพิมพ์", "Publisher"},
        {"หมวดหมู่", "Category"},
        {"ราคา", "Price"},
        {"หน่วย", "Unit"},
        {"คงเหลือ", "On hand"},
        {"ชื่อเทคนิค2", "Technical name 2"},
        {"จำนวนระหว่างผลิต", "In production"},
        {"จำนวนค้างส่ง", "To deliver"},
        {"จองเบิกใช้", "Reserved for use"},
        {"จำนวนจองวัตถุดิบ", "Materials reserved"},
        {"คงเหลือลบยอดจองวัตถุดิบ", "On hand less reserved"},
        {"จำนวนค้างรับ", "To receive"},
    };
    for (const auto& [thai, english] : names)
        if (qstrcmp(thai, title) == 0)
            return english;
    return title;
}

// The columns after code and name, by SearchProductNo.
QList<LayoutColumn> layoutColumns(int layout)
{
    // Layouts 0 to 3 add only Remark, and 4 and 6 to 9 each add their own set. Layout 5 and any
    // other value add nothing, leaving code and name only.
    switch (layout) {
    case 0:
    case 1:
    case 2:
    case 3:
        return {{"Remark", "หมายเหตุ", 300, false}};
    case 4:
        return {{"Field01", "สำนักพิมพ์", 120, false}, {"Field02", "หมวดหมู่", 120, false},
                {"Price", "ราคา", 50, true},           {"UnitName", "หน่วย", 50, false},
                {"Qnty", "คงเหลือ", 50, true}};
    case 6:
        return {{"TechNicName2", "ชื่อเทคนิค2", 150, true}, {"Onhand", "คงเหลือ", 100, true},
                {"WorkOrderOH", "จำนวนระหว่างผลิต", 100, true}, {"Backorder", "จำนวนค้างส่ง", 100, true}};
    case 7:
        return {{"TechNicName2", "ชื่อเทคนิค2", 100, true}, {"Onhand", "คงเหลือ", 100, true},
                {"WorkOrderOH", "จำนวนระหว่างผลิต", 100, true}, {"PreIsQty", "จองเบิกใช้", 100, true},
                {"Backorder", "จำนวนค้างส่ง", 100, true}};
    case 8:
        return {{"Onhand", "คงเหลือ", 100, true},          {"WorkOrderOH", "จำนวนระหว่างผลิต", 100, true},
                {"Backorder", "จำนวนค้างส่ง", 100, true},  {"WKIsQty", "จำนวนจองวัตถุดิบ", 100, true},
                {"OH_WKIsQty", "คงเหลือลบยอดจองวัตถุดิบ", 150, true}, {"TechNicName2", "ชื่อเทคนิค2", 100, true}};
    case 9:
        // The remark column shows the statement's Remark.
        return {{"Onhand", "คงเหลือ", 100, true},
                {"BackSendOrder", "จำนวนค้างรับ", 100, true},
                {"BackOrder", "จำนวนค้างส่ง", 100, true},
                {"Remark", "หมายเหตุ", 100, true}};
    default:
        return {};
    }
}

int nameWidth(int layout)
{
    // The name column is 350 wide for layouts 6, 7 and 9, 150 for 8 and 250 otherwise.
    switch (layout) {
    case 6:
    case 7:
    case 9: return 350;
    case 8: return 150;
    default: return 250;
    }
}

// Maps a product-kind radio id to its type letter: 0 is P, 1 S, 2 M, 3 R, 4 A.
const char* const TypeLetters = "PSMRA";

// A code of one Misc group chosen through its search; the edit keeps the code's
// id in a one-row holder of its own.
struct MiscChoice {
    QLabel* label;
    TKIdLookup* edit;
    QToolButton* button;
    QLabel* description;
    TMemTable* holder;
};

// Builds the label, edit, search button, description label and a one-integer-field holder for one
// Misc group. The edit is bound to that holder, so the chosen id stays apart from the other
// choice.
MiscChoice miscChoice(QWidget* panel, const QString& caption, const char* field, const char* group)
{
    MiscChoice c;
    c.label = new QLabel(caption, panel);
    c.edit = new TKIdLookup(panel);
    c.button = new QToolButton(panel);
    c.button->setObjectName(QString("BtSearch") + field);
    c.button->setText("...");
    c.button->setFocusPolicy(Qt::NoFocus);
    c.description = new QLabel(panel);
    c.description->setObjectName(QString(field) + "Desc");
    c.holder = new TMemTable(panel);
    c.holder->AddFieldDef(field, TFieldType::ftInteger);
    SetUpMiscLookup(c.edit, field, group, c.description);
    c.edit->SetDataSource(c.holder);
    return c;
}

} // namespace

TFrSearchProductServiceMulSelect::TFrSearchProductServiceMulSelect(QWidget* parent) : TFrSearch(parent)
{
    setObjectName("FrSearchProductServiceMulSelect");
    setWindowTitle(UserText("ค้นหาสินค้า/บริการ", "Search products and services"));
    QSearch->DatabaseName = "DMDATA";

    PnFilter = new QWidget(this);
    PnFilter->setObjectName("PnFilter");
    Name = new QLabel(UserText("ชื่อ", "Name"), PnFilter);
    ProductName = new QLineEdit(PnFilter);
    ProductName->setObjectName("ProductName");
    ProductName->setMaxLength(60);
    ProductName->setToolTip(UserText("กด F1 ไปช่องรหัส", "F1: to the code"));
    SearchMethod = new QComboBox(PnFilter);
    SearchMethod->setObjectName("SearchMethod");
    SearchMethod->addItems({UserText("ขึ้นต้นด้วย", "Starts with"), UserText("ประกอบด้วย", "Contains")});

    const MiscChoice type = miscChoice(PnFilter, UserText("ชนิดสินค้า", "Product type"), "PType", "PTYPE");
    Label21 = type.label;
    PType = type.edit;
    BtSearchPType = type.button;
    PTypeDesc = type.description;
    MData = type.holder;
    const MiscChoice group = miscChoice(PnFilter, UserText("กลุ่มสินค้า", "Product group"), "PGroup", "PGROUP");
    Label1 = group.label;
    PGroup = group.edit;
    BtSearchPGroup = group.button;
    PGroupDesc = group.description;
    MData2 = group.holder;
    MData->Name = "MData";
    MData2->Name = "MData2";
    // Chosen through the search only.
    for (TKIdLookup* e : {PType, PGroup})
        e->setReadOnly(true);

    Size_W = new QLineEdit(PnFilter);
    Size_L = new QLineEdit(PnFilter);
    Size_H = new QLineEdit(PnFilter);
    Size_W->setObjectName("Size_W");
    Size_L->setObjectName("Size_L");
    Size_H->setObjectName("Size_H");

    auto* grid = new QGridLayout(PnFilter);
    grid->setContentsMargins(6, 0, 6, 0);
    grid->addWidget(Name, 0, 0);
    grid->addWidget(ProductName, 0, 1, 1, 4);
    grid->addWidget(SearchMethod, 0, 5);
    auto lookupRow = [&](int row, QLabel* label, TKIdLookup* edit, QToolButton* button, QLabel* desc) {
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        grid->addWidget(desc, row, 3, 1, 3);
    };
    lookupRow(1, Label21, PType, BtSearchPType, PTypeDesc);
    lookupRow(2, Label1, PGroup, BtSearchPGroup, PGroupDesc);
    auto* sizes = new QHBoxLayout;
    const struct {
        QString caption;
        QLineEdit* edit;
    } sizeEdits[] = {{UserText("กว้าง", "Width"), Size_W}, {UserText("ยาว", "Length"), Size_L},
                     {UserText("สูง", "Height"), Size_H}};
    for (const auto& s : sizeEdits) {
        sizes->addWidget(new QLabel(s.caption, PnFilter));
        sizes->addWidget(s.edit);
    }
    sizes->addStretch();
    grid->addLayout(sizes, 3, 1, 1, 5);

    PnAttr = new QGroupBox(UserText("ประเภทสินค้า", "Product kind"), PnFilter);
    PnAttr->setObjectName("PnAttr");
    SelectProductType = new QButtonGroup(this);
    SelectProductType->setObjectName("SelectProductType");
    auto* attrLayout = new QHBoxLayout(PnAttr);
    auto* radios = new QVBoxLayout;
    const QString items[] = {UserText("สินค้าสำเร็จรูป", "Finished goods"), UserText("บริการ", "Services"),
                             UserText("วัสดุ/เบ็ดเตล็ด", "Supplies, miscellaneous"), UserText("วัตถุดิบ", "Raw materials"),
                             UserText("สินค้าสำเร็จรูป / วัตถุดิบ", "Finished goods / raw materials")};
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(items[i], PnAttr);
        SelectProductType->addButton(r, i);
        radios->addWidget(r);
    }
    attrLayout->addLayout(radios);
    FaSelectProdAttr1 = new TFaSelectProdAttr(PnAttr);
    FaSelectProdAttr1->setObjectName("FaSelectProdAttr1");
    FaSelectProdAttr1->OnGridEnter = [this](QObject* s) { FaSelectProdAttr1DgSelectProdAttrEnter(s); };
    FaSelectProdAttr1->OnGridExit = [this](QObject* s) { FaSelectProdAttr1DgSelectProdAttrExit(s); };
    attrLayout->addWidget(FaSelectProdAttr1, 1);
    // The product-kind box spans all four filter rows in the last column.
    grid->addWidget(PnAttr, 0, 6, 4, 1);
    grid->setColumnStretch(4, 1);

    HidePanel = new QFrame(this);
    HidePanel->setObjectName("HidePanel");
    static_cast<QFrame*>(HidePanel)->setFrameShape(QFrame::StyledPanel);
    HidePanel->setFixedWidth(260);
    auto* pv = new QVBoxLayout(HidePanel);
    pv->addWidget(new QLabel("Image Preview", HidePanel));
    m_caption = new QLabel("KOG SNAPPER", HidePanel);
    m_caption->setAlignment(Qt::AlignCenter);
    ProductImage = new QLabel(HidePanel);
    ProductImage->setObjectName("ProductImage");
    ProductImage->setScaledContents(true);
    ProductImage->hide();
    pv->addWidget(ProductImage, 1);
    pv->addWidget(m_caption, 1);
    HidePanel->hide();

    fcStatusBar1 = new QStatusBar(this);
    fcStatusBar1->setObjectName("fcStatusBar1");
    fcStatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(UserText("ดูรูปสินค้า (F12)", "Preview Picture (F12)"), fcStatusBar1);
    StatusPanel1 = new QLabel(UserText("ค้นหาสินค้า KOG", "KOG Product Search Manager"), fcStatusBar1);
    fcStatusBar1->addWidget(StatusPanel0, 1);
    fcStatusBar1->addWidget(StatusPanel1, 1);

    // The filter panel is inserted below the base's header. The grid is moved into a row beside
    // the hidden picture panel, and the status bar goes last.
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->insertWidget(1, PnFilter);
    main->removeWidget(DgSearch);
    auto* body = new QHBoxLayout;
    body->addWidget(DgSearch, 1);
    body->addWidget(HidePanel);
    main->addLayout(body, 1);
    main->addWidget(fcStatusBar1);
    resize(1100, 680);

    DgSearch->setToolTip(UserText("ดับเบิลคลิก หรือ Enter : เลือกสินค้า\nF12 : Preview Picture", "Double-click or Enter: choose the product\nF12: preview the picture"));
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(UserText("แสดงรายละเอียดการผลิต", "Show the work orders"));
    N1->setObjectName("N1");
    connect(N1, &QAction::triggered, this, [this] { N1Click(N1); });
    DgSearch->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu opens only when buildColumns has marked the layout with HasPopup.
    connect(DgSearch, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (DgSearch->property("HasPopup").toBool())
            PopupMenu1->popup(DgSearch->viewport()->mapToGlobal(pos));
    });

    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    OnShow = [this](QObject* s) { FormShow(s); };
    BtSearchOnClick = [this](QObject* s) { BtSearchClick(s); };
    connect(SelectProductType, &QButtonGroup::idClicked, this, [this] { SelectProductTypeClick(SelectProductType); });
    connect(BtSearchPType, &QToolButton::clicked, this, [this] { BtSearchPTypeClick(BtSearchPType); });
    connect(BtSearchPGroup, &QToolButton::clicked, this, [this] { BtSearchPGroupClick(BtSearchPGroup); });
    // F5 in either lookup edit opens its search, like its button.
    PType->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_F5)
            BtSearchPTypeClick(s);
    };
    PGroup->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_F5)
            BtSearchPGroupClick(s);
    };
    // Both a data change and a move to another row refresh the picture.
    connect(QSearch, &TDataSet::DataChanged, this, [this] { DSearchDataChange(QSearch); });
    connect(QSearch, &TDataSet::Scrolled, this, [this] { DSearchDataChange(QSearch); });
    // The filter records the last texts on focus-out and handles F1 in the name edit.
    ProductName->installEventFilter(this);
    Code->installEventFilter(this);
    // Selection changes are recorded to keep the order in which rows were marked.
    connect(DgSearch->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& marked) { noteMarks(marked); });
    // FormCreate sets single selection, and FormShow switches to extended selection for each use.
    FormCreate(this);
}

TFrSearchProductServiceMulSelect::~TFrSearchProductServiceMulSelect() = default;

void TFrSearchProductServiceMulSelect::FormCreate(QObject*)
{
    DgSearch->setSelectionMode(QAbstractItemView::SingleSelection);
}

int TFrSearchProductServiceMulSelect::searchLayout() const
{
    // The layout number comes from the configuration's SearchProductNo, or 0 without a
    // configuration.
    return configInt("SearchProductNo");
}

void TFrSearchProductServiceMulSelect::buildColumns()
{
    const int n = searchLayout();
    DgSearch->Columns.clear();
    DgSearch->Columns << TGridColumn{"Code", 123, UserText("รหัส", "Code")}
                      << TGridColumn{"ThaiName", nameWidth(n), UserText("ชื่อสินค้า", "Product name")};
    // Each layout column gets its Thai title or its English one from the table, according to the
    // user's language.
    for (const LayoutColumn& c : layoutColumns(n))
        DgSearch->Columns << TGridColumn{c.field, c.width, UserText(c.title, c.english()),
                                         c.right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter};
    if (!UserReadsThai()) {
        DgSearch->Columns[0].Title = "Code";
        DgSearch->Columns[1].Title = "Name";
        // Only layouts 0 to 3 have Remark as their third column.
        if (n >= 0 && n <= 3)
            DgSearch->Columns[2].Title = "Remark";
    }
    DgSearch->ColumnsChanged();
    // The work-order preview belongs to the manufacturing layouts.
    DgSearch->setProperty("HasPopup", n >= 6 && n <= 9);
}

void TFrSearchProductServiceMulSelect::FormShow(QObject* Sender)
{
    TFrSearch::FormShow(Sender);
    // The configuration must be open before the columns, the picture folder and the search method
    // are read below.
    if (DM && !DM->QConfig->Active())
        DM->QConfig->Open();
    // Each holder gets a fresh row with id 0, which the search reads as the type or group.
    for (auto [table, field] : {std::pair{MData, "PType"}, std::pair{MData2, "PGroup"}}) {
        table->Close();
        table->Open();
        table->Append();
        table->FieldByName(field).setAsInteger(0);
    }
    buildColumns();
    if (!UserReadsThai()) {
        setWindowTitle("Search Product Code");
        Label3->setText("Code");
        Name->setText("Name");
        SearchMethod->setItemText(0, "Start With");
        SearchMethod->setItemText(1, "Consist Of");
        const char* items[] = {"Trade Product", "Service", "Misc", "Raw Material", "Finish Good/Raw Material"};
        for (int i = 0; i < 5; ++i)
            SelectProductType->button(i)->setText(items[i]);
        FaSelectProdAttr1->DgSelectProdAttr->setHorizontalHeaderLabels({"Product Attribute", "From Code", "To Code"});
    }
    DgSearch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // One trailing backslash is removed here, and PictureFile strips any remaining separators.
    PicturePath = configText("PicturePath").trimmed();
    if (PicturePath.endsWith('\\'))
        PicturePath.chop(1);
    HidePanel->hide();
    // A blank MasterCode becomes N.
    if (MasterCode.trimmed().isEmpty())
        MasterCode = "N";
    KeyField = "Code";
    FaSelectProdAttr1->QProdAttrGroup->Close();
    // The configured method is kept to the two entries: 5 becomes Contains and -1 becomes Starts
    // with.
    SearchMethod->setCurrentIndex(std::clamp(configInt("SearchProductMethod"), 0, 1));
    ResultCode.clear();
    Code->clear();
    offerLastSearch();
    setTypeChoice(ProductTypeFilter);
    QSearch->Close();
    offerLastSearch();
    ProductName->setFocus();
}

void TFrSearchProductServiceMulSelect::offerLastSearch()
{
    // When DM->ShowLastSearch() holds, the edits are refilled with the last texts; otherwise they
    // are cleared.
    const bool offer = DM && DM->ShowLastSearch();
    ProductName->setText(offer ? DM->LastProductSearch : QString());
    Code->setText(offer ? DM->LastProductCodeSearch : QString());
}

void TFrSearchProductServiceMulSelect::openAttrGroups()
{
    // Goods letters A, P, R and B look up attribute groups of type P, and other letters look up
    // their own; for example, S uses S. Kind M disables the attribute grid.
    const bool goods = ProductTypeFilter == "A" || ProductTypeFilter == "P" || ProductTypeFilter == "R"
                       || ProductTypeFilter == "B";
    TQuery* groups = FaSelectProdAttr1->QProdAttrGroup;
    groups->Close();
    groups->ParamByName("GetType").setAsString(goods ? QString("P") : ProductTypeFilter);
    groups->Open();
    FaSelectProdAttr1->DgSelectProdAttr->setEnabled(ProductTypeFilter != "M");
}

void TFrSearchProductServiceMulSelect::setTypeChoice(const QString& filter)
{
    // B shares radio 0 with P. An empty or unknown filter leaves every radio unchecked and
    // enabled, so the user picks the kind; a known letter checks its radio and disables all five.
    static const QList<QPair<QString, int>> index = {{"P", 0}, {"B", 0}, {"S", 1}, {"M", 2}, {"R", 3}, {"A", 4}};
    int chosen = -1;
    for (const auto& [letter, i] : index)
        if (filter == letter)
            chosen = i;
    openAttrGroups();
    const QSignalBlocker block(SelectProductType);
    // Exclusive mode is turned off while setting, as an exclusive group does not let its checked
    // button be unchecked.
    SelectProductType->setExclusive(false);
    for (QAbstractButton* b : SelectProductType->buttons())
        b->setChecked(SelectProductType->id(b) == chosen);
    SelectProductType->setExclusive(true);
    PnAttr->setEnabled(true);
    for (QAbstractButton* b : SelectProductType->buttons())
        b->setEnabled(chosen < 0);
}

void TFrSearchProductServiceMulSelect::SelectProductTypeClick(QObject*)
{
    const int i = SelectProductType->checkedId();
    if (i < 0 || i > 4)
        return;
    // Radio id 2, for example, becomes M.
    ProductTypeFilter = QString(QChar(TypeLetters[i]));
    FaSelectProdAttr1->QProdAttrGroup->Close();
    // A new kind drops the earlier result and list, and reloads the attribute groups for the new
    // letter.
    ResultCode.clear();
    offerLastSearch();
    openAttrGroups();
    QSearch->Close();
    ProductName->setFocus();
}

// An empty edit gives no value and passes. Text is parsed in the C locale, so 12.5 is accepted,
// while text that is not a number gets a warning and focus, and fails.
bool TFrSearchProductServiceMulSelect::readSize(QLineEdit* edit, std::optional<double>& value)
{
    const QString text = edit->text().trimmed();
    value.reset();
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        Modal::MessageDlg(UserText("ขนาดต้องเป็นตัวเลข : ", "Size must be a number: ") + text,
                          MsgIcon::Warning, mbOK);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = v;
    return true;
}

void TFrSearchProductServiceMulSelect::BtSearchClick(QObject* Sender)
{
    TProductSearchFilter f;
    // All three sizes must read correctly before the statement is touched.
    if (!readSize(Size_W, f.SizeW) || !readSize(Size_L, f.SizeL) || !readSize(Size_H, f.SizeH))
        return;
    if (Code->isEnabled() && Code->isVisible())
        Code->setFocus();
    QSearch->Close();
    f.Layout = searchLayout();
    f.RunYear = configInt("RunYear");
    f.Code = Code->text();
    f.Name = ProductName->text();
    f.NameContains = SearchMethod->currentIndex() != 0;
    f.IncludeBlocked = IncludeBlocked;
    f.MasterCode = MasterCode;
    // With no radio checked, checkedId gives -1.
    f.TypeIndex = SelectProductType->checkedId();
    if (MData->Active())
        f.PType = MData->FieldByName("PType").AsInteger();
    if (MData2->Active())
        f.PGroup = MData2->FieldByName("PGroup").AsInteger();
    f.AttrCondition =
        AttrRangeCondition(AttrRangesOf(*FaSelectProdAttr1->QProdAttrGroup), "ProductAttribute", "Product", "P.Id");
    // Set only for one company database name and for user codes with that eight-letter prefix;
    // without DM or DmConfig it stays false.
    f.CustomerGroupOnly = DM && DmConfig && DM->CompanyDbName.trimmed().compare("QVE", Qt::CaseInsensitive) == 0
                          && DmConfig->UserCode.left(8) == "CUSTOMER";
    const TSqlStatement st = ProductSearchStatement(f);
    QSearch->SQL = st.SQL;
    // Every parameter the statement builder returns is copied by name.
    for (auto it = st.Params.cbegin(); it != st.Params.cend(); ++it)
        QSearch->ParamByName(it.key()).setValue(it.value());
    TFrSearch::BtSearchClick(Sender);
}

void TFrSearchProductServiceMulSelect::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    TFrSearch::FormKeyDown(Sender, Key, Shift);
    // F12 toggles the picture panel after the base has handled the key.
    if (Key == Qt::Key_F12)
        HidePanel->setVisible(!HidePanel->isVisible());
}

void TFrSearchProductServiceMulSelect::ProductNameKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F1)
        Code->setFocus();
}

void TFrSearchProductServiceMulSelect::ProductNameExit(QObject*)
{
    if (DM)
        DM->LastProductSearch = ProductName->text();
}

void TFrSearchProductServiceMulSelect::CodeExit(QObject*)
{
    if (DM)
        DM->LastProductCodeSearch = Code->text();
}

bool TFrSearchProductServiceMulSelect::eventFilter(QObject* o, QEvent* e)
{
    // Last texts are stored only when IsFocusMoveInWindow holds for the focus-out. Key presses in
    // the name edit reach ProductNameKeyDown through a copy of the key, and every event still goes
    // to the base filter.
    if (e->type() == QEvent::FocusOut && IsFocusMoveInWindow(static_cast<QFocusEvent*>(e))) {
        if (o == ProductName)
            ProductNameExit(o);
        else if (o == Code)
            CodeExit(o);
    } else if (e->type() == QEvent::KeyPress && o == ProductName) {
        int key = static_cast<QKeyEvent*>(e)->key();
        ProductNameKeyDown(o, key, static_cast<QKeyEvent*>(e)->modifiers());
    }
    return TFrSearch::eventFilter(o, e);
}

void TFrSearchProductServiceMulSelect::searchMiscCode(TKIdLookup* edit, const QString& group, const QString& title)
{
    // Kept between picks, as the department and province frames may also make it.
    if (!F_SearchMisc)
        F_SearchMisc = new TF_SearchMisc(nullptr);
    F_SearchMisc->setWindowTitle(title);
    F_SearchMisc->GroupCode = group;
    // On OK the chosen code is typed into the edit, and LookupCode resolves it into the holder and
    // the description.
    if (Modal::ShowModal(F_SearchMisc) == mrOk) {
        edit->setText(F_SearchMisc->ResultCode);
        edit->LookupCode();
    }
}

void TFrSearchProductServiceMulSelect::BtSearchPTypeClick(QObject*)
{
    searchMiscCode(PType, "PTYPE", UserText("ค้นหา ชนิดสินค้า", "Search Product Type"));
}

void TFrSearchProductServiceMulSelect::BtSearchPGroupClick(QObject*)
{
    searchMiscCode(PGroup, "PGROUP", UserText("ค้นหา กลุ่มสินค้า", "Search Product Group"));
}

void TFrSearchProductServiceMulSelect::FaSelectProdAttr1DgSelectProdAttrEnter(QObject* Sender)
{
    // Enter, Esc and the arrows belong to the attribute grid while it has the focus.
    KeyPreview->Enabled = false;
    // The form's key preview is turned back on when the grid loses focus.
    FaSelectProdAttr1->DgSelectProdAttrEnter(Sender);
}

void TFrSearchProductServiceMulSelect::FaSelectProdAttr1DgSelectProdAttrExit(QObject* Sender)
{
    KeyPreview->Enabled = true;
    FaSelectProdAttr1->DgSelectProdAttrExit(Sender);
}

// Builds a picture path below the folder, or an empty string when the name is under 4 characters.
// For example, folder C:/pics/ and name a\b.jpg give C:/pics/a/b.jpg, and an empty folder gives
// a/b.jpg.
QString TFrSearchProductServiceMulSelect::PictureFile(const QString& folder, const QString& picture)
{
    QString name = picture.trimmed();
    if (name.size() < 4)
        return QString();
    name.replace('\\', '/');
    // Only a name below the folder: no absolute path, drive or step upwards.
    if (name.startsWith('/') || (name.size() > 1 && name.at(1) == ':'))
        return QString();
    // Empty parts are dropped, so a//b.jpg becomes a/b.jpg.
    const QStringList parts = name.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(".."))
        return QString();
    QString dir = folder;
    while (dir.endsWith('/') || dir.endsWith('\\'))
        dir.chop(1);
    return dir.isEmpty() ? parts.join('/') : dir + '/' + parts.join('/');
}

void TFrSearchProductServiceMulSelect::DSearchDataChange(QObject*)
{
    // Nothing is read while the panel is hidden.
    if (!HidePanel->isVisible())
        return;
    QString file;
    if (QSearch->Active() && !QSearch->IsEmpty())
        if (TField* f = QSearch->FindField("Picture1"))
            file = PictureFile(PicturePath, f->AsString());
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        // The same file is not read again while it is already shown.
        if (file != m_shownPicture) {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            ProductImage->setPixmap(QPixmap::fromImage(reader.read()));
            m_shownPicture = file;
        }
        ProductImage->show();
        m_caption->hide();
        ProductImage->setToolTip("Files : " + file);
    } else {
        ProductImage->hide();
        m_caption->show();
        ProductImage->setToolTip(QString());
        ProductImage->clear();
        m_shownPicture.clear();
    }
}

void TFrSearchProductServiceMulSelect::N1Click(QObject*)
{
    if (!QSearch->Active())
        return;
    if (QSearch->IsEmpty()) {
        Modal::ShowMessage(UserText("ไม่พบข้อมูลสินค้าที่ต้องการ !!", "No product found!"));
        return;
    }
    // The code is trimmed and upper-cased before it is passed on.
    const QString code = QSearch->FieldByName("Code").AsString().trimmed().toUpper();
    if (code.isEmpty()) {
        Modal::ShowMessage(UserText("ไม่มีข้อมูลรหัสสินค้า !!", "No such product code!"));
        return;
    }
    // The work-order preview is made for each use and deleted after it closes.
    FrPreviewDetailMfg = new TFrPreviewDetailMfg(this);
    FrPreviewDetailMfg->ProductCode = code;
    Modal::ShowModal(FrPreviewDetailMfg);
    delete FrPreviewDetailMfg;
    FrPreviewDetailMfg = nullptr;
}

void TFrSearchProductServiceMulSelect::noteMarks(const QItemSelection& marked)
{
    // By row: the rows fetched later are appended and change no mark.
    const QItemSelectionModel* sel = DgSearch->selectionModel();
    // Rows no longer selected are dropped, and newly selected rows are appended: marking row 5,
    // then row 2, gives 5, 2.
    m_marks.removeIf([this, sel](int row) { return !sel->isSelected(DgSearch->model()->index(row, 0)); });
    for (const QItemSelectionRange& range : marked)
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (!m_marks.contains(row))
                m_marks << row;
}

QStringList TFrSearchProductServiceMulSelect::SelectedCodes() const
{
    // Rows come in marking order, then any selected rows not recorded follow in ascending order:
    // marks 5, 2 with selection 2, 5, 7 give 5, 2, 7.
    QList<int> rows;
    if (QItemSelectionModel* sel = DgSearch->selectionModel()) {
        QList<int> selected;
        for (const QModelIndex& i : sel->selectedRows())
            selected << i.row();
        std::sort(selected.begin(), selected.end());
        for (int row : m_marks)
            if (selected.contains(row))
                rows << row;
        for (int row : selected)
            if (!rows.contains(row))
                rows << row;
    }
    QStringList codes;
    for (int r : rows)
        codes << DgSearch->RowValue(r, KeyField).toString();
    // With no rows selected, the single ResultCode stands in when it is set.
    if (codes.isEmpty() && !ResultCode.isEmpty())
        codes << ResultCode;
    return codes;
}
