/*
 * Parses report expressions and bracketed templates into trees and evaluates them against a
 * TfrScope. The Parser is recursive descent: expr handles + - & at the lowest precedence, term
 * handles * and /, unary handles signs, and primary handles brackets, quoted text, numbers, names
 * and calls. Each step builds shared, immutable Nodes. Nesting is limited in two ways, parser
 * recursion through Level and tree height through Node::depth, both by kMaxDepth. eval walks the
 * tree and asks the scope for names and calls. TfrTemplate splits text into literal and
 * [expression] parts, and TfrValueText and TfrValueNumber convert the results.
 */
#include "platform/report/TfrExpression.h"
#include "platform/KogError.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

struct TfrExpression::Node {
    enum Kind { Literal, Name, Call, Negate, Binary } kind = Literal;
    int depth = 1;   // levels of nodes below and including this one
    QVariant value;  // Literal
    QString name;    // Name, Call
    QChar op;        // Binary
    std::vector<std::shared_ptr<const Node>> args; // Call: arguments; Negate, Binary: operands
};

namespace {
using NodePtr = std::shared_ptr<const TfrExpression::Node>;
using Node = TfrExpression::Node;

// Bool, strings and dates are not numeric, so '+' with one of them joins text instead of adding.
bool isNumeric(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Parsing, evaluating and freeing an expression recurse once per level, so a
// layout's expression may not nest deeper than this; layouts need a handful.
constexpr int kMaxDepth = 100;

class Parser {
public:
    explicit Parser(const QString& text) : m_s(text) {}

    // The whole text must be used up: for "a b", 'a' is parsed and then parsing fails with
    // unexpected "b" at position 3.
    NodePtr parseAll()
    {
        NodePtr n = expr();
        skip();
        if (m_i < m_s.size())
            fail("unexpected \"" + m_s.mid(m_i, 10) + "\"");
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        // A runaway expression is named by its start, not quoted whole.
        const QString shown = m_s.size() > 80 ? m_s.left(77) + "..." : m_s;
        // Positions are 1-based for the message; m_i itself is 0-based.
        throw KogError(QString("Expression \"%1\": %2 at position %3").arg(shown, what).arg(m_i + 1));
    }
    void skip()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    bool take(QChar c)
    {
        skip();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    // Brackets, signs and calls nest the parser; a chain of operators nests
    // the tree it builds. Both are held to kMaxDepth.
    struct Level {
        // Level counts the parser's own recursion. Its destructor undoes the count when the scope
        // ends, including while an error unwinds.
        explicit Level(Parser& p) : m_p(p)
        {
            if (++m_p.m_nesting > kMaxDepth)
                m_p.tooDeep();
        }
        ~Level() { --m_p.m_nesting; }
        Parser& m_p;
    };
    [[noreturn]] void tooDeep() const
    {
        fail(QString("nested deeper than %1 levels").arg(kMaxDepth));
    }
    // A node's depth is one more than its deepest argument. A chain like 1+1+…+1 nests no parser
    // calls, but each '+' adds a level, so 101 operands reach depth 101 and are refused.
    NodePtr withArgs(std::shared_ptr<Node> n, std::vector<NodePtr> args) const
    {
        for (const NodePtr& a : args)
            n->depth = std::max(n->depth, a->depth + 1);
        if (n->depth > kMaxDepth)
            tooDeep();
        n->args = std::move(args);
        return n;
    }
    NodePtr binary(QChar op, NodePtr a, NodePtr b) const
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Binary;
        n->op = op;
        return withArgs(std::move(n), {std::move(a), std::move(b)});
    }

    // Loops rather than recursing, which makes + - & left-associative: a-b-c is (a-b)-c.
    NodePtr expr()
    {
        NodePtr left = term();
        for (;;) {
            skip();
            if (m_i < m_s.size() && (m_s[m_i] == '+' || m_s[m_i] == '-' || m_s[m_i] == '&')) {
                const QChar op = m_s[m_i++];
                left = binary(op, left, term());
            } else {
                return left;
            }
        }
    }
    NodePtr term()
    {
        NodePtr left = unary();
        for (;;) {
            skip();
            if (m_i < m_s.size() && (m_s[m_i] == '*' || m_s[m_i] == '/')) {
                const QChar op = m_s[m_i++];
                left = binary(op, left, unary());
            } else {
                return left;
            }
        }
    }
    // Each '-' recurses once under its own Level. Only one '+' is skipped and it makes no node, so
    // "++1" fails in primary on the second '+'.
    NodePtr unary()
    {
        if (take('-')) {
            const Level level(*this);
            auto n = std::make_shared<Node>();
            n->kind = Node::Negate;
            return withArgs(std::move(n), {unary()});
        }
        take('+');
        return primary();
    }
    NodePtr primary()
    {
        skip();
        if (m_i >= m_s.size())
            fail("missing operand");
        const QChar c = m_s[m_i];
        // A bracket makes no node of its own; only its Level counts it.
        if (c == '(') {
            const Level level(*this);
            ++m_i;
            NodePtr n = expr();
            if (!take(')'))
                fail("missing \")\"");
            return n;
        }
        if (c == '\'')
            return text();
        if (c.isDigit() || c == '.')
            return number();
        if (c.isLetter() || c == '_' || c == '#')
            return nameOrCall();
        fail(QString("unexpected \"%1\"").arg(c));
    }
    NodePtr text()
    {
        ++m_i; // opening quote
        QString out;
        for (;;) {
            if (m_i >= m_s.size())
                fail("text without its closing quote");
            // Two quotes in a row stand for one quote inside the text: 'it''s' gives it's.
            if (m_s[m_i] == '\'') {
                if (m_i + 1 < m_s.size() && m_s[m_i + 1] == '\'') {
                    out += '\'';
                    m_i += 2;
                    continue;
                }
                ++m_i;
                break;
            }
            out += m_s[m_i++];
        }
        auto n = std::make_shared<Node>();
        n->value = out;
        return n;
    }
    NodePtr number()
    {
        const int start = m_i;
        // Digits and dots are taken greedily and then converted, with no exponent or sign. "1.2.3"
        // or a lone "." fails as a bad number at its start.
        while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == '.'))
            ++m_i;
        bool ok = false;
        const double v = m_s.mid(start, m_i - start).toDouble(&ok);
        if (!ok) {
            m_i = start;
            fail("bad number");
        }
        auto n = std::make_shared<Node>();
        n->value = v;
        return n;
    }
    NodePtr nameOrCall()
    {
        const int start = m_i;
        // Dots belong to the name, so Table.Field is read as one name.
        while (m_i < m_s.size()
               && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == '_' || m_s[m_i] == '#' || m_s[m_i] == '.'))
            ++m_i;
        const QString name = m_s.mid(start, m_i - start);
        auto n = std::make_shared<Node>();
        n->name = name;
        // A '(' after the name, even after spaces, makes it a call.
        if (take('(')) {
            const Level level(*this);
            n->kind = Node::Call;
            std::vector<NodePtr> args;
            // "f()" gives a call with no arguments.
            if (!take(')')) {
                do
                    args.push_back(expr());
                while (take(','));
                if (!take(')'))
                    fail("missing \")\" after the arguments of " + name);
            }
            return withArgs(std::move(n), std::move(args));
        } else {
            n->kind = Node::Name;
        }
        return n;
    }

    QString m_s;
    int m_i = 0;
    // Counts the active Levels; the tree's height is measured separately by Node::depth.
    int m_nesting = 0;
};

// Recursion here follows Node::depth, which the parser has capped at kMaxDepth.
QVariant eval(const Node& n, const TfrScope& scope)
{
    switch (n.kind) {
    case Node::Literal:
        return n.value;
    case Node::Name:
        return scope.Value(n.name);
    case Node::Call: {
        QVariantList args;
        for (const NodePtr& a : n.args)
            args << eval(*a, scope);
        return scope.Call(n.name, args);
    }
    case Node::Negate:
        // Negation goes through TfrValueNumber, so text that is not a number raises here.
        return -TfrValueNumber(eval(*n.args[0], scope));
    case Node::Binary: {
        const QVariant a = eval(*n.args[0], scope);
        const QVariant b = eval(*n.args[1], scope);
        const auto num = [](const QVariant& v) { return v.isNull() || isNumeric(v); };
        // '&' always joins as text. '+' joins when either side is neither null nor numeric: 1+'2'
        // gives "12", 1+2 gives 3, and null+1 gives 1.
        if (n.op == '&' || (n.op == '+' && !(num(a) && num(b))))
            return TfrValueText(a) + TfrValueText(b);
        const double x = TfrValueNumber(a);
        const double y = TfrValueNumber(b);
        if (n.op == '+') return x + y;
        if (n.op == '-') return x - y;
        if (n.op == '*') return x * y;
        // Only '/' reaches this point, because the other operators have already returned.
        if (y == 0)
            throw KogError("Division by zero");
        return x / y;
    }
    }
    return {};
}
} // namespace

TfrExpression TfrExpression::Parse(const QString& text)
{
    TfrExpression e;
    e.m_text = text;
    e.m_root = Parser(text).parseAll();
    return e;
}

QVariant TfrExpression::Eval(const TfrScope& scope) const
{
    // An expression that was never parsed has no root and yields a null QVariant, which prints as
    // empty text.
    if (!m_root)
        return {};
    try {
        return eval(*m_root, scope);
    } catch (const KogError& err) {
        // The message is prefixed with the expression's text, so the report shows which expression
        // failed.
        throw err.withMessage(QString("[%1]: %2").arg(m_text, err.message()));
    }
}

TfrTemplate TfrTemplate::Parse(const QString& text)
{
    TfrTemplate t;
    t.m_source = text;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // "[[" stands for a literal '['. A ']' outside brackets is plain text and needs no escape.
        if (c == '[' && i + 1 < text.size() && text[i + 1] == '[') {
            literal += '[';
            i += 2;
            continue;
        }
        if (c != '[') {
            literal += c;
            ++i;
            continue;
        }
        // The closing bracket is the first one outside a quoted text.
        int j = i + 1;
        bool quoted = false;
        // A quote toggles quoting, so a ']' inside quoted text does not close the part: [Name &
        // ']'] is one expression.
        while (j < text.size() && (quoted || text[j] != ']')) {
            if (text[j] == '\'')
                quoted = !quoted;
            ++j;
        }
        if (j >= text.size())
            throw KogError(QString("Text \"%1\": \"[\" without its \"]\"").arg(text));
        // Pending literal text is stored before the expression, so the parts keep their order.
        if (!literal.isEmpty())
            t.m_parts.push_back({literal, {}});
        literal.clear();
        // An empty "[]" fails to parse with missing operand. Eval tells the parts apart by whether
        // the expression is empty.
        t.m_parts.push_back({QString(), TfrExpression::Parse(text.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_parts.push_back({literal, {}});
    return t;
}

QString TfrTemplate::Eval(const TfrScope& scope) const
{
    QString out;
    for (const Part& p : m_parts)
        out += p.expr.IsEmpty() ? p.literal : TfrValueText(p.expr.Eval(scope));
    return out;
}

QString TfrValueText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (isNumeric(v)) {
        const double d = v.toDouble();
        // Whole numbers below 1e15 print without a decimal point, so 3.0 gives "3". Other numbers
        // use 15 significant digits, so 0.1+0.2 gives "0.3".
        if (d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // A time of exactly 00:00:00 is taken as a bare date and printed without the time.
        return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy hh:mm:ss");
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString("dd/MM/yyyy");
    return v.toString();
}

double TfrValueNumber(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (isNumeric(v))
        return v.toDouble();
    // true counts as 1 and false as 0.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    // Other values go through trimmed text: " 12 " gives 12, an empty text gives 0, and "abc"
    // raises.
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return 0;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok)
        throw KogError(QString("\"%1\" is not a number").arg(s));
    return d;
}
