/*
 * Registers report functions whose minimum and maximum argument counts are equal, so each takes
 * exactly that many. Arguments go through TfrValueNumber; whole rounds to the nearest int with
 * halves away from zero, and digits also clamps to 0..255 before narrowing, so -3 gives 0 and 300
 * gives 255 rather than wrapping.
 */
#include "core/U_ReportFunctions.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/KogError.h"
#include "platform/report/TfrExpression.h"
#include "platform/report/TfrFunctions.h"

#include <algorithm>
#include <cmath>

namespace {
int whole(const QVariant& v)
{
    return int(std::lround(TfrValueNumber(v)));
}

quint8 digits(const QVariant& v)
{
    return quint8(std::clamp(whole(v), 0, 255));
}

TDM& dm(const char* function)
{
    // Without a company data module each quantity function throws a KogError naming itself instead
    // of reaching through a null pointer.
    if (!DM)
        throw KogError(QString("%1 needs the company data module").arg(function));
    return *DM;
}
} // namespace

void RegisterReportUserFunctions(TfrFunctions& Functions)
{
    using Words = QString (*)(double, quint8);
    const std::pair<const char*, Words> words[] = {
        {"TELL_REAL_THAI", ThaiBahtText},
        {"TELL_REAL_THAI2", ThaiDecimalText},
        {"TELL_REAL_ENG", EnglishBahtText},
        {"TELL_REAL_ENG2", EnglishDecimalText},
    };
    for (const auto& [name, fn] : words)
        Functions.Register(name, 2, 2, [fn](const QVariantList& a) {
            return QVariant(fn(TfrValueNumber(a[0]), digits(a[1])));
        });
    Functions.Register("ONHANDQUANTITY", 2, 2, [](const QVariantList& a) {
        // The second report argument is passed first, the first argument last.
        return QVariant(dm("ONHANDQUANTITY").UnitQuantityText(whole(a[1]), TfrValueNumber(a[0])));
    });
    Functions.Register("ONHANDQUANTITYLSUNIT", 3, 3, [](const QVariantList& a) {
        return QVariant(dm("ONHANDQUANTITYLSUNIT").UnitQuantityTextPlain(whole(a[1]), whole(a[2]), TfrValueNumber(a[0])));
    });
    Functions.Register("FRACSMALLBYSTOCK", 2, 2, [](const QVariantList& a) {
        return QVariant(dm("FRACSMALLBYSTOCK").UnitFractionText(whole(a[1]), TfrValueNumber(a[0])));
    });
}
