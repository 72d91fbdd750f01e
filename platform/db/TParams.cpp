/*
 * Converts parameter values through FieldValue and owns each parameter through a unique_ptr.
 * Lookup by name ignores case, and the first match wins. Rebuild replaces the list in the given
 * name order, keeping the value and type of any old parameter with the same name.
 */
#include "platform/db/TParams.h"
#include "platform/KogError.h"
#include "platform/db/FieldValue.h"

#include <QStringList>

QString TParam::AsString() const { return FieldValue::asString(Value); }
int TParam::AsInteger() const { return FieldValue::asInteger(Value); }
double TParam::AsFloat() const { return FieldValue::asFloat(Value); }
QDateTime TParam::AsDateTime() const { return FieldValue::asDateTime(Value); }

TParam* TParams::FindParam(const QString& name) const
{
    for (const auto& p : m_items)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) const
{
    TParam* p = FindParam(name);
    if (!p)
        throw KogError(QString("Parameter '%1' not found").arg(name));
    return *p;
}

TParam& TParams::Add(const QString& name, TParamType type)
{
    m_items.push_back(std::make_unique<TParam>(name, type));
    return *m_items.back();
}

void TParams::Rebuild(const QStringList& names)
{
    std::vector<std::unique_ptr<TParam>> next;
    for (const QString& n : names) {
        auto p = std::make_unique<TParam>(n);
        // FindParam still searches the old list, because m_items is replaced only at the end.
        if (TParam* old = FindParam(n)) {
            p->Value = old->Value;
            p->ParamType = old->ParamType;
        }
        next.push_back(std::move(p));
    }
    m_items = std::move(next);
}
