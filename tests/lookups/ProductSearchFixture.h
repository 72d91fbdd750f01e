#pragma once
#include "ModalRecorder.h"
#include "SearchFixture.h"
#include "core/U_DM.h"
#include "lookups/AttrRangeFrame.h"
#include "lookups/Fr_Search.h"
#include "lookups/U_SearchMisc.h"
#include "schema/Schema.h"

#include <QHeaderView>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(", ").toStdString() << '}';
}

inline QStringList GridColumn(const TDBGrid* g, int col)
{
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->CellText(r, col).trimmed();
    return out;
}

inline void ClickTitle(TDBGrid* g, int section)
{
    QHeaderView* h = g->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
}

// Types a range into the first row of an attribute frame with real keys, each
// code followed by Enter (from-code, then to-code).
inline void TypeAttrRange(TAttrRangeFrame* fa, const QString& from, const QString& to)
{
    fa->Grid()->setFocus();
    for (const QString& code : {from, to}) {
        QTest::keyClicks(QApplication::focusWidget(), code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
}

// The company data module on the search database, with its configuration row,
// and a small product list: goods, a blocked and a master product, a service,
// a miscellaneous item, a raw material, a tool and a product without a name.
struct ProductSearchTest : ::testing::Test {
    SearchFixture fx;
    TDM* dm = nullptr; // owned by fx
    ModalRecorder modal;

    void SetUp() override
    {
        Schema::RegisterProcedures();
        FrSearchSortState() = {};
        static const char* const rows[] = {
            "INSERT INTO Config (Id, RunYear, SearchProductNo, SearchProductMethod, ShowLastSearch, PicturePath,"
            " CheckUserWarehouseFlag, POS_PriceType) VALUES (1, 2024, 0, 0, 'N', '', 'N', 1)",
            "INSERT INTO Misc (Id, GroupCode, Code, Description) VALUES (1, 'PTYPE', 'FOOD', 'Food')",
            "INSERT INTO Misc (Id, GroupCode, Code, Description) VALUES (2, 'PTYPE', 'TOOL', 'Tools')",
            "INSERT INTO Misc (Id, GroupCode, Code, Description) VALUES (3, 'PGROUP', 'G1', 'Group one')",
            "INSERT INTO productgroup (Id, Code, Description) VALUES (1, '0', 'For customers')",
            "INSERT INTO Product (Id, Code, ThaiName, ProductType, Remark, Picture1, PType, PGroup, ProductGroup, Size_W,"
            " TechNicName2) VALUES (1, 'A100', 'Apple red', 'P', 'fresh', 'a100.jpg', 1, 3, 1, 10, 'tech A')",
            "INSERT INTO Product (Id, Code, ThaiName, ProductType, Blocked) VALUES (2, 'A200', 'Apple green', 'P', 'Y')",
            "INSERT INTO Product (Id, Code, ThaiName, ProductType, MasterCode) VALUES (3, 'A300', 'Green apple', 'P', 'Y')",
            "INSERT INTO Product (Id, Code, ThaiName, ProductType, Blocked, ProductGroup)"
            " VALUES (4, 'B100', 'Bag service', 'S', 'N', 1)",
            "INSERT INTO Product (Id, Code, ThaiName, ProductType, MasterCode, PType) VALUES (5, 'C100', 'Cleaning misc', 'M', 'N', 2)",
            "INSERT INTO Product (Id, Code, ThaiName, ProductType, Picture1) VALUES (6, 'R100', 'Raw apple', 'R', 'x.j')",
            "INSERT INTO Product (Id, Code, ThaiName, ProductType, Picture1) VALUES (7, 'T100', 'Tool kit', 'T', '../out.jpg')",
            "INSERT INTO Product (Id, Code, ProductType, Picture1) VALUES (8, 'N100', 'P', 'none.jpg')",
            "INSERT INTO ProductUnits (Id, Product, UnitName, UnitDesc, Fraction, BarCode, SmallUnitFlag)"
            " VALUES (11, 1, 'PCS', 'piece', 1, '885001', 'Y')",
            "INSERT INTO ProductUnits (Id, Product, UnitName, UnitDesc, Fraction, BarCode, SmallUnitFlag)"
            " VALUES (12, 1, 'BOX', 'box of 12', 12, '885012', 'N')",
            "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SmallUnitFlag) VALUES (41, 4, 'JOB', 1, 'Y')",
            "INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SmallUnitFlag)"
            " VALUES (61, 6, 'KG', 1, '885061', 'Y')",
        };
        for (const char* r : rows)
            fx.exec(QString::fromUtf8(r));
        dm = fx.openCompany();
        fx.config->ThaiLanguage = true;
    }
    void TearDown() override
    {
        delete F_SearchMisc;
        F_SearchMisc = nullptr;
    }
    // A configuration value as the program reads it for the rest of the test.
    void config(const char* column, const QVariant& value)
    {
        dm->QConfig->Edit();
        dm->QConfig->FieldByName(column).setValue(value);
        dm->QConfig->Post();
    }
};
