#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

// The functions layouts may call, by upper-cased name. A report starts with
// the engine's own (FORMATFLOAT, FORMATDATETIME, TRIM); the program registers
// its user functions on top.
class TfrFunctions {
public:
    using Function = std::function<QVariant(const QVariantList& args)>;

    TfrFunctions();

    // A later registration of the same name replaces the earlier one.
    void Register(const QString& name, int minArgs, int maxArgs, Function fn);
    bool Has(const QString& name) const;
    // Throws KogError for an unknown name or a wrong number of arguments.
    QVariant Call(const QString& name, const QVariantList& args) const;

private:
    struct Entry {
        int minArgs;
        int maxArgs;
        Function fn;
    };
    QHash<QString, Entry> m_entries;
};

// A number by a mask of "0" (digit always), "#" (digit when needed), "," (group
// thousands) and "." (decimals), as in "#,##0.00"; text before and after the
// placeholders is kept. Rounds half away from zero. Up to three sections
// "positive;negative;zero": a negative section writes the value without its
// sign, a zero section (which may be empty) is used when the value rounds to 0.
QString TfrFormatFloat(const QString& mask, double value);
