/*
 * Keeps a process-wide table of routines and their parameter lists, keyed by upper-cased name.
 * setStoredProcName rebuilds an object's parameters from it. ExecProc looks the routine up again,
 * connects, clears output and result values, then runs it.
 */
#include "platform/db/TStoredProc.h"
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"

#include <QHash>

namespace {
struct Entry {
    std::vector<TStoredProc::ParamDef> params;
    TStoredProc::Routine routine;
};
QHash<QString, Entry>& procs()
{
    static QHash<QString, Entry> p;
    return p;
}
} // namespace

TStoredProc::TStoredProc(const QString& alias, const QString& name, QObject* parent)
    : QObject(parent), DatabaseName(alias)
{
    setStoredProcName(name);
}

void TStoredProc::Register(const QString& name, const std::vector<ParamDef>& params, Routine routine)
{
    procs().insert(name.toUpper(), Entry{params, std::move(routine)});
}

bool TStoredProc::IsRegistered(const QString& name)
{
    return procs().contains(name.toUpper());
}

void TStoredProc::setStoredProcName(const QString& name)
{
    m_name = name;
    m_params.Clear();
    // An unknown name leaves the parameter list empty, and ExecProc throws for it later.
    const auto it = procs().constFind(name.toUpper());
    if (it == procs().constEnd())
        return;
    for (const ParamDef& d : it->params)
        m_params.Add(d.name, d.type);
}

void TStoredProc::ExecProc()
{
    const auto it = procs().constFind(m_name.toUpper());
    if (it == procs().constEnd())
        throw KogError(QString("Stored procedure '%1' not found").arg(m_name));
    TDatabase& db = TDatabase::ByAlias(DatabaseName);
    db.EnsureConnected();
    // Output and result values are cleared, so a routine that sets none shows nothing from an
    // earlier call.
    for (int i = 0; i < m_params.Count(); ++i) {
        TParam& p = m_params.Items(i);
        if (p.ParamType == TParamType::ptOutput || p.ParamType == TParamType::ptResult)
            p.Clear();
    }
    // A KogError is thrown again with the procedure's name in front; its kind becomes
    // ConnectionLost when the database reports the connection lost by then.
    try {
        it->routine(db, m_params);
    } catch (const KogError& e) {
        // Which procedure failed; its routine's own engine calls may be what found the session gone.
        throw KogError(m_name + ": " + e.message(), db.ConnectionLost() ? KogError::ConnectionLost : e.kind());
    }
}
