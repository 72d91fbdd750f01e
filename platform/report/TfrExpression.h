#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

// What an expression can see: names (report variables, "Dataset.Field") and
// functions. The report supplies it while it lays out a band.
class TfrScope {
public:
    virtual ~TfrScope() = default;
    // The value of a name; throws KogError for a name it does not know.
    virtual QVariant Value(const QString& name) const = 0;
    virtual QVariant Call(const QString& name, const QVariantList& args) const = 0;
};

// An expression of a layout, parsed once when the layout is loaded:
//   numbers 12 1.5, texts 'it''s', names DocNo Hd.Total, calls F(a, b),
//   + - * / with the usual precedence, unary minus and parentheses.
// "+" adds two numbers and joins anything else as text; "&" always joins.
// A null counts as 0 in arithmetic and as "" in a join.
class TfrExpression {
public:
    TfrExpression() = default;
    // Throws KogError naming the position of the first fault.
    static TfrExpression Parse(const QString& text);

    QVariant Eval(const TfrScope& scope) const;
    QString Text() const { return m_text; }
    bool IsEmpty() const { return !m_root; }

    struct Node;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
};

// A text of a layout item: literal parts and bracketed expressions,
// "Bill [Hd.PosNo] of [Hd.PosDate]". "[[" is a literal "[".
class TfrTemplate {
public:
    TfrTemplate() = default;
    static TfrTemplate Parse(const QString& text);
    QString Eval(const TfrScope& scope) const;
    QString Source() const { return m_source; }

private:
    struct Part {
        QString literal;
        TfrExpression expr; // empty for a literal part
    };
    QString m_source;
    std::vector<Part> m_parts;
};

// How a value reads inside a text: whole numbers without decimals, other
// numbers with up to 15 significant digits, dates as dd/MM/yyyy (with the
// time when it is not midnight), null as "".
QString TfrValueText(const QVariant& v);
// A value as a number: numbers as they are, texts by their digits, null as 0;
// throws KogError for a text that is no number.
double TfrValueNumber(const QVariant& v);
