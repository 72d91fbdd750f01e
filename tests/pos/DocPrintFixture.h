#pragma once
#include "tests/core/CompanyFixture.h"
#include "ModalRecorder.h"
#include "core/U_Params.h"
#include "platform/report/LayoutFolder.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/Fr_DocPrintFormGLAuto.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A layout without data: the document number and the user code.
inline const char* const kPlainLayout =
    "<layout><page width=\"100\" height=\"50\"/><band type=\"summary\" height=\"10\">"
    "<text x=\"0\" y=\"0\" w=\"90\" h=\"10\">[DocNo] by [UserCode]</text></band></layout>";

// The print dialog's world: a company database with its configuration row, the
// login context, a layout folder of the test's own, the command line of a sale
// and every message and modal dialog answered by the recorder.
class DocPrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.exec("INSERT INTO Config (RunYear, AutoGenGL) VALUES (2026, 'N')");
        DM->OpenConfig();
        DmConfig->UserCode = " ADMIN ";
        DmConfig->ThaiLanguage = true;
        DmConfig->DatabaseName = "DEMO";
        ASSERT_TRUE(QDir().mkpath(LayoutFolder()));
        CommandLine() = {"kogpos", "7", "12", " demo ", "x", "1", "14/12/2026"};
    }
    void TearDown() override
    {
        delete FrDocPrintFormGLAuto;
        delete FrDocPrintForm;
        CommandLine().clear();
    }

    void form(int order, const QString& code, const QString& desc, const QString& frf, const QVariant& preview = "Y",
              const QString& sp = QString(), const QString& docCode = QString())
    {
        f.exec("INSERT INTO SystemForm (FormOrderNo, FormCode, FormDesc, FrfName, SpName, DocCode, ShowPrintPreview)"
               " VALUES (:P1, :P2, :P3, :P4, :P5, :P6, :P7)",
               {order, code, desc, frf, sp, docCode, preview});
    }
    static void layout(const QString& name, const QString& xml = kPlainLayout)
    {
        QFile file(QDir(LayoutFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(xml.toUtf8());
    }
    void setAutoGenGL(const QString& flag)
    {
        f.exec("UPDATE Config SET AutoGenGL = :P1", {flag});
        DM->OpenConfig();
    }

    // The global dialog, shown for the document without a modal loop.
    TFrDocPrintForm& show(const QString& no, int year, const QString& code)
    {
        if (!FrDocPrintForm)
            FrDocPrintForm = new TFrDocPrintForm();
        EXPECT_FALSE(FrDocPrintForm->isVisible()) << "shown while still open";
        FrDocPrintForm->DocNo = no;
        FrDocPrintForm->DocYear = year;
        FrDocPrintForm->PrintCode = code;
        FrDocPrintForm->show();
        QApplication::setActiveWindow(FrDocPrintForm);
        QCoreApplication::processEvents();
        // An empty list has closed the dialog by now.
        if (FrDocPrintForm->isVisible())
            (void)QTest::qWaitForWindowActive(FrDocPrintForm);
        return *FrDocPrintForm;
    }
    // Printing on the dialog's printer writes this PDF file.
    QString printToFile(TFrDocPrintForm& d, const QString& name = "printed.pdf")
    {
        const QString file = out.filePath(name);
        d.Printer().setOutputFileName(file);
        return file;
    }
    int logs(int function)
    {
        return f.value(QString("SELECT COUNT(*) FROM UserLog WHERE FunctionListId = %1").arg(function)).toInt();
    }
    static bool hidden(QWidget* w)
    {
        const QDeadlineTimer deadline(3000);
        while (w->isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !w->isVisible();
    }
    // The dialog requests of the recorder, in order.
    std::vector<QDialog*> dialogs() const
    {
        std::vector<QDialog*> out;
        for (const ModalRequest& r : rec.requests)
            if (r.kind == ModalRequest::Dialog)
                out.push_back(r.dialog);
        return out;
    }

    CompanyFixture f;
    ModalRecorder rec;
    QTemporaryDir out;
};
