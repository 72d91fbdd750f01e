#pragma once
#include "platform/db/TParams.h"

#include <QObject>
#include <functional>

class TDatabase;

// A stored procedure: a routine registered by name, run against the connection
// named by DatabaseName with its parameters (in, out, return value) by name.
class TStoredProc : public QObject {
    Q_OBJECT
public:
    struct ParamDef {
        QString name;
        TParamType type;
    };
    using Routine = std::function<void(TDatabase&, TParams&)>;

    explicit TStoredProc(QObject* parent = nullptr) : QObject(parent) {}
    TStoredProc(const QString& alias, const QString& name, QObject* parent = nullptr);

    QString DatabaseName;

    QString StoredProcName() const { return m_name; }
    void setStoredProcName(const QString& name); // builds the parameters of the routine
    TParams& Params() { return m_params; }
    TParam& ParamByName(const QString& name) { return m_params.ParamByName(name); }
    void ExecProc();
    void Close() {}

    // Procedure names compare case-insensitively; a later registration replaces an earlier one.
    static void Register(const QString& name, const std::vector<ParamDef>& params, Routine routine);
    static bool IsRegistered(const QString& name);

private:
    QString m_name;
    TParams m_params;
};
