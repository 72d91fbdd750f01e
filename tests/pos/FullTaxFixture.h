/*
 * Parameterized fixture that runs each full tax invoice test once for each entry of kFullTaxModes,
 * giving each mode its own document code, header and detail tables and numbering prefix. SetUp
 * fills the company database through f with a 2026 config, numbering for both series, two
 * provinces, two customers and one product unit, then builds and shows the mode's form. The
 * helpers write bills straight into the mode's tables, read their columns back, and drive the form
 * with keys. print() queues a Yes on the recorder before F10, and printDialogShown() then looks
 * for the print dialog among the recorded requests.
 */
#pragma once
#include "ModalRecorder.h"
#include "lookups/Fr_SearchCustomerPosHd.h"
#include "lookups/Fr_SearchCustomerPosHeader.h"
#include "platform/ui/TDBEdit.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/Fr_PosFullTran2.h"
#include "schema/Schema.h"
#include "tests/core/CompanyFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// One of the two program modes of the full tax invoice and its bill tables.
struct FullTaxMode {
    // Picks the form class in makeForm(): 4 builds TFrPosFullTran, and any other value builds
    // TFrPosFullTran2.
    int mode;
    const char* docCode;
    const char* header;
    const char* detail;
    // Detail column that bill() fills with the new header Id to tie the line to its bill.
    const char* detailKey;
    const char* prefix; // of its numbering in 2026
};
inline void PrintTo(const FullTaxMode& m, std::ostream* os)
{
    *os << "mode " << m.mode;
}
// One entry per mode, so each TEST_P of this fixture runs twice.
inline const FullTaxMode kFullTaxModes[] = {
    {4, "POS-X1", "PosHd", "PosDt", "PosHd", "TX26"},
    {5, "POS-X2", "PosHeader", "PosDetail", "PosHeader", "TY26"},
};

// A company with the numbering of both series in 2026, a province, two
// customers and a product; the form of the mode, shown, with every message and
// dialog answered by the recorder.
class FullTaxTest : public ::testing::TestWithParam<FullTaxMode> {
protected:
    void SetUp() override
    {
        Schema::RegisterProcedures();
        // The Config row is inserted before DM->OpenConfig so that it is there to be opened; the
        // Thai settings below are set on the opened config.
        f.exec("INSERT INTO Config (RunYear, AutoGenGL) VALUES (2026, 'N')");
        DM->OpenConfig();
        DmConfig->ThaiLanguage = true;
        DmConfig->MenuCaption = QString::fromUtf8("ออกใบกำกับภาษีอย่างเต็ม");
        DmConfig->CompanyNameThai = QString::fromUtf8("บริษัท ทดสอบ จำกัด");
        // One DocumentNo row per mode, each with LastNo 0.
        for (const FullTaxMode& m : kFullTaxModes)
            numbering(m.docCode, 2026, m.prefix);
        // customer() points every customer at province Id 21; Id 22 is a second CITY entry.
        f.exec("INSERT INTO Misc (Id, GroupCode, Code, Description) VALUES (21, 'CITY', 'BKK', :P1)",
               {QString::fromUtf8("กรุงเทพมหานคร")});
        f.exec("INSERT INTO Misc (Id, GroupCode, Code, Description) VALUES (22, 'CITY', 'CNX', :P1)",
               {QString::fromUtf8("เชียงใหม่")});
        // The address lines written by customer() carry leading and trailing blanks.
        customer(1, "C001", QString::fromUtf8("บริษัท สยาม จำกัด"), "0105558000123", "02-111-1111");
        customer(2, "C002", "ACME", "0105558000999", "02-222-2222");
        f.exec("INSERT INTO Product (Id, Code, ThaiName) VALUES (1, 'P1', :P1)", {QString::fromUtf8("น้ำดื่ม")});
        f.exec("INSERT INTO ProductUnits (Id, Product, UnitName) VALUES (1, 1, :P1)", {QString::fromUtf8("ขวด")});
        makeForm();
    }
    void TearDown() override
    {
        // The form is destroyed before FrDocPrintForm is deleted.
        form.reset();
        delete FrDocPrintForm;
    }

    const FullTaxMode& m() const { return GetParam(); }
    QString hd() const { return m().header; }

    void makeForm()
    {
        form.reset();
        // The unique_ptr is typed TFrPosFullTran, so it can also hold the TFrPosFullTran2 of the
        // other mode.
        if (m().mode == 4)
            form.reset(new TFrPosFullTran());
        else
            form.reset(new TFrPosFullTran2());
        // DocCode is set before show().
        form->DocCode = m().docCode;
        form->show();
        // The window is made active and waited for so that the key events sent by the helpers
        // reach it.
        QApplication::setActiveWindow(form.get());
        (void)QTest::qWaitForWindowActive(form.get());
    }

    void numbering(const QString& code, int year, const QString& prefix, int last = 0)
    {
        // Numbers are 10 long and run automatically; with no last given, LastNo starts at 0.
        f.exec("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength, AutoRun) "
               "VALUES (:P1, :P2, :P3, :P4, 10, 'Y')",
               {code, year, prefix, last});
    }
    int lastNo(const QString& code, int year)
    {
        return f.value(QString("SELECT LastNo FROM DocumentNo WHERE Code = '%1' AND DocYear = %2").arg(code).arg(year))
            .toInt();
    }
    void customer(int id, const QString& code, const QString& name, const QString& tax, const QString& phone)
    {
        f.exec("INSERT INTO Customer (Id, Code, Name, TaxNumber, Address1, Address2, Address3, Province, ZIPCode, "
               "PhoneNo, Blocked) VALUES (:P1, :P2, :P3, :P4, :P5, :P6, :P7, 21, '10400', :P8, 'N')",
               {id, code, name, tax, QString::fromUtf8("  88 ถนนพญาไท  "), QString::fromUtf8(" แขวงทุ่งพญาไท"),
                QString::fromUtf8("เขตราชเทวี "), phone});
    }
    // A bill of the mode's tables with one line; returns its Id.
    int bill(const QString& no, const QDate& date, const QVariant& customerId = 1, const QVariantMap& more = {})
    {
        // The defaults give a printable bill dated at 10:30 whose Total, 1284.5, equals its single
        // line.
        QVariantMap values = {{"PosNo", no},           {"PosType", "P"},  {"PosDate", QDateTime(date, QTime(10, 30))},
                              {"Customer", customerId}, {"Total", 1284.5}, {"DelFlag", "N"}};
        // Entries in more replace defaults of the same key or add columns; for example {"Total",
        // 0} replaces 1284.5.
        for (auto it = more.begin(); it != more.end(); ++it)
            values[it.key()] = it.value();
        // QVariantMap keys() and values() share key order, so the i-th column pairs with :Pi; the
        // six defaults give :P1 to :P6.
        const QStringList cols = values.keys();
        const QVariantList vals = values.values();
        QStringList ps;
        for (int i = 1; i <= vals.size(); ++i)
            ps << QString(":P%1").arg(i);
        f.exec("INSERT INTO " + hd() + " (" + cols.join(", ") + ") VALUES (" + ps.join(", ") + ")", vals);
        // The new bill's Id is taken as the largest Id in the header table.
        const int id = f.value("SELECT MAX(Id) FROM " + hd()).toInt();
        // One line: record 1, product 1 in unit 1, quantity 1 at 1284.5.
        f.exec(QString("INSERT INTO %1 (%2, PosRecNo, Product, ProductUnits, Price, Quantity, Total) "
                       "VALUES (:P1, 1, 1, 1, 1284.5, 1, 1284.5)")
                   .arg(m().detail, m().detailKey),
               {id});
        return id;
    }
    QVariant column(int id, const QString& col)
    {
        return f.value(QString("SELECT %1 FROM %2 WHERE Id = %3").arg(col, hd()).arg(id));
    }

    // Types a number into the empty form and leaves the field, which loads the bill.
    void load(const QString& no)
    {
        form->EdShotNo->setFocus();
        QTest::keyClicks(form->EdShotNo, no);
        // Tab leaves the field, and processEvents lets the load that this triggers run before the
        // test goes on.
        QTest::keyClick(form->EdShotNo, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void typeInto(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // Selecting all first makes the typed text replace what the field holds.
        e->selectAll();
        // Each character is sent as text with Key_unknown, which lets Thai characters arrive
        // without a key code.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        // The key goes to whichever widget has the focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
        QApplication::processEvents();
    }
    // F10 with Yes to the confirmation; the print dialog is recorded, not shown.
    void print()
    {
        rec.answer(mrYes);
        key(Qt::Key_F10);
    }
    bool printDialogShown() const
    {
        // Only a Dialog request whose dialog is FrDocPrintForm counts.
        for (const ModalRequest& r : rec.requests)
            if (r.kind == ModalRequest::Dialog && r.dialog == FrDocPrintForm)
                return true;
        return false;
    }
    // The form is back at an empty invoice waiting for a number.
    void expectEmpty()
    {
        EXPECT_TRUE(form->EdShotNo->isEnabled());
        EXPECT_EQ(form->EdShotNo->text(), "");
        EXPECT_FALSE(form->AcPrint->isEnabled());
        EXPECT_FALSE(form->QHd->Active());
        EXPECT_EQ(form->CustomerName->text(), "");
        EXPECT_TRUE(form->CustomerName->isReadOnly());
    }

    CompanyFixture f;
    ModalRecorder rec;
    std::unique_ptr<TFrPosFullTran> form;
};
