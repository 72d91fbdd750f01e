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
    DM = nullptr;
    dm.reset();
    DmConfig = nullptr;
    config.reset();
    db.reset();
}

TDM* SearchFixture::openCompany()
{
    dm = std::make_unique<TDM>();
    DM = dm.get();
    dm->DMdata->BeforeConnect = nullptr;
    dm->DMdata->AfterConnect = nullptr;
    dm->DMdata->Params = server.paramsFor(name);
    dm->OpenConfig();
    return dm.get();
}

int SearchFixture::count(const QString& sql)
{
    TQuery q("DMDATA", {sql});
    q.Open();
    return q.Fields(0).AsInteger();
}
