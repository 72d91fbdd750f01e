#pragma once
#include "lookups/Fr_Search.h"
#include "lookups/Fa_SelectProdAttr.h"
#include "platform/db/TMemTable.h"
#include "platform/ui/TKIdLookup.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelection>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

// The product search of the sale lines: filters by code, name, type, group,
// size and attribute ranges, a column layout per company (SearchProductNo),
// several rows marked at once, a picture panel (F12) and, in the manufacturing
// layouts, the open work orders of a product. Made and freed by its caller.
class TFrSearchProductServiceMulSelect : public TFrSearch {
    Q_OBJECT
public:
    explicit TFrSearchProductServiceMulSelect(QWidget* parent = nullptr);
    ~TFrSearchProductServiceMulSelect() override;

    QString ProductTypeFilter;  // "P", "B", "S", "M", "R", "A" fix the type; empty lets the user choose
    QString MasterCode;         // blank becomes "N" when shown
    bool IncludeBlocked = false;
    QString PicturePath;        // the configured picture folder, set when shown

    // The codes the caller takes: the marked rows in the order of the marks, or ResultCode
    // alone when no row is marked (nothing when that is empty too).
    QStringList SelectedCodes() const;

    QWidget* PnFilter;
    QLabel* Name;
    QLineEdit* ProductName;
    QComboBox* SearchMethod;
    QLabel *Label21, *Label1;
    TKIdLookup *PType, *PGroup;
    QToolButton *BtSearchPType, *BtSearchPGroup;
    QLabel *PTypeDesc, *PGroupDesc;
    TMemTable *MData, *MData2;
    QLineEdit *Size_W, *Size_L, *Size_H;
    QGroupBox* PnAttr;
    QButtonGroup* SelectProductType;
    TFaSelectProdAttr* FaSelectProdAttr1;
    QWidget* HidePanel;
    QLabel* ProductImage;
    QStatusBar* fcStatusBar1;
    QLabel *StatusPanel0, *StatusPanel1;
    QMenu* PopupMenu1;
    QAction* N1;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ProductNameKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ProductNameExit(QObject* Sender);
    void CodeExit(QObject* Sender);
    void SelectProductTypeClick(QObject* Sender);
    void BtSearchPTypeClick(QObject* Sender);
    void BtSearchPGroupClick(QObject* Sender);
    void FaSelectProdAttr1DgSelectProdAttrEnter(QObject* Sender);
    void FaSelectProdAttr1DgSelectProdAttrExit(QObject* Sender);
    void DSearchDataChange(QObject* Sender);
    void N1Click(QObject* Sender);

    // The picture file of a product under the folder, or empty when the name is
    // too short or would leave the folder.
    static QString PictureFile(const QString& folder, const QString& picture);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int searchLayout() const;
    void buildColumns();
    void setTypeChoice(const QString& filter);
    void offerLastSearch();
    void openAttrGroups();
    void searchMiscCode(TKIdLookup* edit, const QString& group, const QString& title);
    bool readSize(QLineEdit* edit, std::optional<double>& value);
    void noteMarks(const QItemSelection& marked);
    QList<int> m_marks; // the marked rows, first mark first
    QString m_shownPicture;
    QLabel* m_caption; // the panel's caption, shown while there is no picture
};
extern TFrSearchProductServiceMulSelect* FrSearchProductServiceMulSelect;
