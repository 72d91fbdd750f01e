#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// A named parameter of a query or stored procedure.
class TParam {
public:
    TParam(const QString& name, TParamType type = TParamType::ptInput) : Name(name), ParamType(type) {}

    QString Name;
    TParamType ParamType;
    QVariant Value;

    bool IsNull() const { return Value.isNull() || !Value.isValid(); }
    void Clear() { Value = QVariant(); }
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;

    void setAsString(const QString& v) { Value = v; }
    void setAsInteger(qint64 v) { Value = v; }
    void setAsFloat(double v) { Value = v; }
    void setAsDateTime(const QDateTime& v) { Value = v; }
    void setValue(const QVariant& v) { Value = v; }
};

// Parameters by name, compared case-insensitively.
class TParams {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TParam& Items(int i) { return *m_items.at(i); }
    const TParam& Items(int i) const { return *m_items.at(i); }
    TParam* FindParam(const QString& name) const;
    TParam& ParamByName(const QString& name) const; // throws for an unknown name
    TParam& Add(const QString& name, TParamType type = TParamType::ptInput);
    void Clear() { m_items.clear(); }
    // Rebuilds the list for the given names, keeping the values of names that stay.
    void Rebuild(const QStringList& names);

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};
