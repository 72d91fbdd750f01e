#include "SearchFixture.h"
#include "platform/db/TQuery.h"
#include "schema/Schema.h"

SearchFixture::SearchFixture()
{
    name = server.createDatabase("SEARCHDB");
    db = server.connect("DMDATA", name);
    Schema::Apply(*db, Schema::Kind::Company);
    config = std::make_unique<TDMConfig>();
    DmConfig = config.get();
}

SearchFixture::~SearchFixture()
{
    DmConfig = nullptr;
    config.reset();
    db.reset();
}

int SearchFixture::count(const QString& sql)
{
    TQuery q("DMDATA", {sql});
    q.Open();
    return q.Fields(0).AsInteger();
}

void ShowActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
}
