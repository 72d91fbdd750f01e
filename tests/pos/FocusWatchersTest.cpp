#include "SaleFixture.h"
#include "Widgets.h"
#include "lookups/Fa_GetCustomer.h"
#include "lookups/Fa_GetRemark.h"
#include "lookups/Fa_SelectProdAttr.h"
#include "platform/ui/TDBDateEdit.h"
#include "platform/ui/TKIdLookup.h"
#include "pos/Fr_PosShiftNo.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a case builds: the object that watches the application's focus (shown,
// its window active) and, in focus order, controls of it to pass the focus through.
struct Watcher {
    QWidget* object = nullptr;
    QList<QWidget*> controls;
};

} // namespace

// Forms and frames that watch the application's focus stop before their
// controls go: deleting a control that holds the focus moves it, and no
// handler may run on what is left of the object (Qt's assertions, on in the
// test build, abort on such a call).
TEST(FocusWatchers, DestroyedWithTheFocusInsideTheyTakeNoCallAndTheFocusMovesOnElsewhere)
{
    SaleFixture fx;
    QWidget host; // keeps the frames' window alive while they go
    auto* hostLayout = new QVBoxLayout(&host);
    QLineEdit elsewhere;

    const struct {
        const char* name;
        std::function<Watcher()> make;
    } cases[] = {
        {"goods sale form",
         [&] {
             auto* f = fx.show<TFrPos>("P").release();
             SaleFixture::enterBillNo(*f, "");
             return Watcher{f, {f->FaGetCustomer1->Customer, f->FaGetRemark1->Remark}};
         }},
        {"service sale form",
         [&] {
             auto* f = fx.show<TFrPosService>("S").release();
             SaleFixture::enterBillNo(*f, "PS26000001");
             return Watcher{f, {f->FaGetRemark1->Remark, f->DgDt}};
         }},
        {"shift dialog",
         [&] {
             auto* d = new TFrPosShiftNo;
             ShowActive(d);
             return Watcher{d, {d->ShiftDate, d->PosMachineNo}};
         }},
        {"customer frame",
         [&] {
             auto* frame = new TFaGetCustomer(&host);
             hostLayout->addWidget(frame);
             ShowActive(&host);
             return Watcher{frame, {frame->Customer}};
         }},
        {"attribute range frame",
         [&] {
             auto* frame = new TFaSelectProdAttr(&host);
             hostLayout->addWidget(frame);
             ShowActive(&host);
             return Watcher{frame, {frame->Grid()}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Watcher w = c.make();
        QPointer<QWidget> object = w.object;
        for (QWidget* control : w.controls) {
            control->setFocus();
            QApplication::processEvents();
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && object->isAncestorOf(focus));
        delete w.object;
        EXPECT_TRUE(object.isNull());
        QApplication::processEvents();

        ShowActive(&elsewhere);
        elsewhere.setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), &elsewhere);
    }
}
