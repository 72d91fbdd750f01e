/*
 * Renders small report layouts to check the user functions that RegisterReportUserFunctions adds
 * to a TfrReport: amounts in Thai or English words, and on-hand quantities split by unit. SetUp
 * gives product 1 a piece unit and a stock unit, box, of 12 pieces, with brackets configured for
 * unit names. render puts each expression in its own text item, loads the layout, sets the Box
 * variable and returns page 0's texts.
 */
#include "CompanyFixture.h"
#include "core/U_ReportFunctions.h"
#include "platform/KogError.h"
#include "platform/report/TfrReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each user function inside a rendered layout: arguments from literals, a
// report variable and a dataset field, in the order the layout gives them.
class ReportFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.exec("INSERT INTO Config (RunYear, UnitLeft, UnitRight) VALUES (2026, '(', ')')");
        f.exec("INSERT INTO ProductUnits (Product, UnitName, Fraction, StockUnitFlag, SmallUnitFlag)"
               " VALUES (1, 'piece', 1, 'N', 'Y')");
        f.exec("INSERT INTO ProductUnits (Product, UnitName, Fraction, StockUnitFlag, SmallUnitFlag)"
               " VALUES (1, 'box', 12, 'Y', 'N')");
        // box holds the id that GetNewId gives right after the box row is inserted; layouts pass
        // it as the unit argument.
        box = DM->GetNewId();
        // Config is opened after its row is inserted, so that UnitLeft and UnitRight, '(' and ')',
        // bracket the unit names in ONHANDQUANTITY.
        DM->OpenConfig();
        report.DatabaseName = "DMDATA";
        RegisterReportUserFunctions(report.Functions);
    }

    QStringList render(const QStringList& expressions)
    {
        QString items;
        // Items are 5 units apart, which keeps each expression on its own line in the order given.
        for (int i = 0; i < expressions.size(); ++i)
            items += QString("<text x=\"0\" y=\"%1\" w=\"190\" h=\"5\">%2</text>\n").arg(i * 5).arg(expressions[i]);
        const QString xml = "<layout><page width=\"200\" height=\"200\"/>"
                            "<dataset name=\"Q\">SELECT 30 AS Qty, 1449.32 AS Amount FROM NullTable</dataset>"
                            "<band type=\"reportheader\" height=\"150\">" + items + "</band></layout>";
        QFile file(dir.filePath("functions.frf"));
        file.open(QIODevice::WriteOnly);
        file.write(xml.toUtf8());
        file.close();
        report.Clear();
        report.LoadFromFile(file.fileName());
        report.Dictionary.SetVariable("Box", box);
        EXPECT_TRUE(report.PrepareReport());
        // Any rendering failure, including a function error, surfaces through PrepareReport or the
        // load, which the error test below relies on.
        return report.PageTexts(0);
    }

    CompanyFixture f;
    QTemporaryDir dir;
    TfrReport report;
    int box = 0;
};

TEST_F(ReportFunctions, EachFunctionGivesItsTextInsideALayout)
{
    const QStringList texts = render({
        "[TELL_REAL_THAI(Q.Amount, 2)]",
        "[tell_real_thai2(101.25, 2)]",
        "[TELL_REAL_ENG(12.5, 1)]",
        "[TELL_REAL_ENG2(12.05, 2)]",
        "[ONHANDQUANTITY(Q.Qty, Box)]",
        "[ONHANDQUANTITYLSUNIT(Q.Qty, Box, 2)]",
        "[FRACSMALLBYSTOCK(2.5, Box)]",
        // Whole-number arguments are rounded: 1.6 digits are 2.
        "[TELL_REAL_THAI(12.05, 1.6)]",
    });
    // 30 pieces with a 12-piece box give 2 boxes and 6 pieces. FRACSMALLBYSTOCK writes 2.5 boxes
    // as 2;1/2.
    EXPECT_EQ(texts, (QStringList{
                         QString::fromUtf8("หนึ่งพันสี่ร้อยสี่สิบเก้าบาทสามสิบสองสตางค์"),
                         QString::fromUtf8("หนึ่งร้อยหนึ่งจุดยี่สิบห้า"),
                         "TWELVE  BAHT  AND FIFTY  SATANG",
                         "TWELVE   POINT ZERO FIVE  ",
                         "2 (box) 6 (piece)",
                         " 6 piece",
                         "2;1/2  box",
                         QString::fromUtf8("สิบสองบาทห้าสตางค์"),
                     }));
}

TEST_F(ReportFunctions, WrongArgumentsAreLayoutErrors)
{
    // Too few or too many arguments, a text where a number is needed, and an unknown function name
    // each make render throw KogError.
    for (const char* expr : {"[TELL_REAL_THAI(1)]", "[ONHANDQUANTITY(1, 2, 3)]", "[TELL_REAL_THAI('abc', 2)]",
                             "[NO_SUCH_FUNCTION(1)]"}) {
        SCOPED_TRACE(expr);
        EXPECT_THROW(render({expr}), KogError);
    }
}

} // namespace
