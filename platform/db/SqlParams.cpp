#include "platform/db/SqlParams.h"
#include "platform/KogError.h"

#include <algorithm>

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == '_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The tag of a dollar-quoted string starting at i ("$$" or "$name$"), empty
// when none starts there ("$1" is a parameter mark, not a tag).
QStringView dollarTag(const QString& sql, int i)
{
    const int n = sql.size();
    if (sql[i] != '$' || (i > 0 && isNameChar(sql[i - 1])))
        return {};
    int j = i + 1;
    if (j < n && isNameStart(sql[j]))
        while (j < n && isNameChar(sql[j]))
            ++j;
    if (j < n && sql[j] == '$')
        return QStringView(sql).sliced(i, j + 1 - i);
    return {};
}

// The end of a string literal, quoted identifier or comment starting at i
// (an unclosed one runs to the end); -1 when none starts there. A shared
// server's forms are known too: dollar-quoted strings, and escape strings
// (E'...') in which a backslash keeps the next character inside.
int skipQuotedOrComment(const QString& sql, int i)
{
    const int n = sql.size();
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
        const bool escapes = c == '\'' && i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e')
                             && (i < 2 || !isNameChar(sql[i - 2]));
        // A doubled quote stays inside.
        int j = i + 1;
        while (j < n) {
            if (escapes && sql[j] == '\\') { j += 2; continue; }
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (const QStringView tag = dollarTag(sql, i); !tag.isEmpty()) {
        const int end = sql.indexOf(tag, i + tag.size());
        return end < 0 ? n : end + tag.size();
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
        const int j = sql.indexOf('\n', i);
        return j < 0 ? n : j;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
        const int j = sql.indexOf("*/", i + 2);
        return j < 0 ? n : j + 2;
    }
    return -1;
}

// The first place from i on that is neither a blank nor inside a comment.
int skipBlanksAndComments(const QString& sql, int i)
{
    const int n = sql.size();
    while (i < n) {
        if (sql[i].isSpace()) {
            ++i;
            continue;
        }
        const int end = skipQuotedOrComment(sql, i);
        if (end < 0 || (sql[i] != '-' && sql[i] != '/'))
            break;
        i = end;
    }
    return i;
}
} // namespace

ParsedSql parseSqlParams(const QString& sql)
{
    // Parsed for every query built, so text without parameters, quotes or
    // comments is copied a run at a time.
    ParsedSql out;
    const int n = sql.size();
    out.positional.reserve(n);
    const QStringView text(sql);
    const auto copy = [&](int from, int to) { out.positional += text.sliced(from, to - from); };
    int i = 0;
    while (i < n) {
        int plain = i;
        while (plain < n) {
            const QChar c = sql[plain];
            if (c == '\'' || c == '"' || c == '-' || c == '/' || c == ':' || c == '$')
                break;
            ++plain;
        }
        copy(i, plain);
        if (plain == n)
            break;
        i = plain;
        const QChar c = sql[i];
        if (const int end = skipQuotedOrComment(sql, i); end >= 0) {
            const qsizetype from = out.positional.size();
            copy(i, end);
            // A mark inside a comment is none, also to a driver that cannot
            // tell comments apart (and would count it a place for a value).
            if (c == '-' || c == '/')
                for (qsizetype k = from; k < out.positional.size(); ++k)
                    if (out.positional[k] == '?' || out.positional[k] == ':')
                        out.positional[k] = ' ';
            i = end;
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            copy(i, i + 2);
            i += 2;
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            if (out.occurrences.isEmpty()) {
                out.occurrences.reserve(8);
                out.names.reserve(8);
                out.nameAt.reserve(8);
            }
            // A name met before, spelt the same, shares its text.
            const QStringView name = text.sliced(i + 1, j - i - 1);
            int known = -1;
            for (int k = 0; k < out.names.size(); ++k)
                if (out.names[k].size() == name.size() && out.names[k].compare(name, Qt::CaseInsensitive) == 0)
                    known = k;
            if (known >= 0 && out.names[known] == name) {
                out.occurrences << out.names[known];
            } else {
                out.occurrences << name.toString();
                if (known < 0) {
                    known = int(out.names.size());
                    out.names << out.occurrences.last();
                }
            }
            out.nameAt.push_back(known);
            out.positional += '?';
            i = j;
        } else {
            copy(i, i + 1);
            ++i;
        }
    }
    return out;
}

QString ParsedSql::numbered(int* marks) const
{
    QString out;
    out.reserve(positional.size() + 2 * occurrences.size());
    const QStringView text(positional);
    const int n = positional.size();
    int mark = 0;
    for (int i = 0; i < n;) {
        if (const int end = skipQuotedOrComment(positional, i); end >= 0) {
            out += text.sliced(i, end - i);
            i = end;
        } else if (positional[i] == '?') {
            // Never glued to what stands before it: "$?" must not become "$$1",
            // the start of a quoted text, nor "a?" the name "a$1".
            if (!out.isEmpty() && (out.back() == '$' || isNameChar(out.back())))
                out += ' ';
            out += '$' + QString::number(++mark);
            ++i;
        } else {
            out += positional[i++];
        }
    }
    if (marks)
        *marks = mark;
    return out;
}

bool isSingleSelect(const QString& sql)
{
    // The first word decides the kind; after WITH, the first statement word
    // outside brackets (past the named subqueries) is the main statement.
    static const QStringList verbs = {"SELECT", "INSERT", "UPDATE", "DELETE", "MERGE", "REPLACE", "VALUES", "TABLE"};
    const int n = sql.size();
    QString first, main;
    int depth = 0;
    bool ended = false; // past a ";": only blanks and comments may follow
    for (int i = skipBlanksAndComments(sql, 0); i < n; i = skipBlanksAndComments(sql, i)) {
        const QChar c = sql[i];
        if (ended || (first.isEmpty() && !isNameStart(c)))
            return false;
        if (const int end = skipQuotedOrComment(sql, i); end >= 0) {
            i = end;
        } else if (isNameStart(c)) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            const QString word = sql.mid(i, j - i).toUpper();
            if (first.isEmpty())
                first = word;
            else if (first == "WITH" && depth == 0 && main.isEmpty() && verbs.contains(word))
                main = word;
            i = j;
        } else {
            if (c == '(') ++depth;
            else if (c == ')') --depth;
            else if (c == ';') ended = true;
            ++i;
        }
    }
    return first == "SELECT" || (first == "WITH" && main == "SELECT");
}

QString withRowVersion(const QString& sql, const QString& field, bool checked)
{
    const bool plain = !field.isEmpty() && isNameStart(field[0])
                       && std::all_of(field.begin(), field.end(), [](QChar c) { return isNameChar(c); });
    if (!plain)
        throw KogError(QString("'%1' is no column name for a row version").arg(field));
    // The words outside brackets, literals and comments: the verb, and where
    // the SET list ends (FROM or WHERE) and the condition begins.
    const int n = sql.size();
    QString verb;
    int setEnd = -1, where = -1, depth = 0;
    for (int i = 0; i < n && where < 0;) {
        if (const int end = skipQuotedOrComment(sql, i); end >= 0) {
            i = end;
        } else if (isNameStart(sql[i]) && (i == 0 || !isNameChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            const QString word = sql.mid(i, j - i).toUpper();
            if (verb.isEmpty())
                verb = word;
            else if (depth == 0 && word == "WHERE")
                where = i;
            if (depth == 0 && setEnd < 0 && (word == "FROM" || word == "WHERE") && verb == "UPDATE")
                setEnd = i;
            i = j;
        } else {
            if (sql[i] == '(')
                ++depth;
            else if (sql[i] == ')')
                --depth;
            ++i;
        }
    }
    if (verb != "UPDATE" && verb != "DELETE")
        throw KogError("A row version is kept by UPDATE and DELETE statements only: " + sql);
    if (where < 0)
        throw KogError("A write of one row states its row in a WHERE condition: " + sql);
    QString out = sql;
    // The condition is closed on a line of its own: it may end in a comment.
    if (checked)
        out.insert(n, QString("\n) AND %1 = :OLD_%1").arg(field));
    else
        out.insert(n, "\n)");
    out.insert(where + 5, " (");
    if (verb == "UPDATE")
        out.insert(setEnd, QString(", %1 = %1 + 1 ").arg(field));
    return out;
}

bool isSchemaChange(const QString& sql)
{
    const int n = sql.size();
    const int i = skipBlanksAndComments(sql, 0);
    int j = i;
    while (j < n && isNameChar(sql[j]))
        ++j;
    const QStringView word = QStringView(sql).mid(i, j - i);
    for (const char* verb : {"CREATE", "ALTER", "DROP"})
        if (word.compare(QLatin1StringView(verb), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {
// The name a quoted identifier starting at i ("..." or U&"...") spells, and
// its end; an empty name when none starts there.
QString quotedName(const QString& sql, int i, int* end)
{
    const int n = sql.size();
    const bool unicode = i + 2 < n && (sql[i] == 'U' || sql[i] == 'u') && sql[i + 1] == '&' && sql[i + 2] == '"'
                         && (i == 0 || !isNameChar(sql[i - 1]));
    const int open = unicode ? i + 2 : i;
    if (open >= n || sql[open] != '"')
        return QString();
    QString name;
    int j = open + 1;
    while (j < n) {
        if (sql[j] == '"') {
            if (j + 1 < n && sql[j + 1] == '"') {
                name += '"';
                j += 2;
                continue;
            }
            ++j;
            break;
        }
        // U&"..." spells characters as \XXXX or \+XXXXXX (the default escape).
        if (unicode && sql[j] == '\\' && j + 1 < n) {
            if (sql[j + 1] == '\\') {
                name += '\\';
                j += 2;
                continue;
            }
            const bool longForm = sql[j + 1] == '+';
            const int digits = longForm ? 6 : 4;
            const int from = j + (longForm ? 2 : 1);
            bool ok = false;
            const uint code = sql.mid(from, digits).toUInt(&ok, 16);
            if (ok && from + digits <= n) {
                name += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                j = from + digits;
                continue;
            }
        }
        name += sql[j++];
    }
    *end = j;
    return name.isEmpty() ? QString(" ") : name; // an empty quoted name is still one
}
} // namespace

QStringList calledFunctions(const QString& sql)
{
    // A name, plain or quoted, perhaps qualified by its schema, followed by
    // "(": the last part is the function called (plain names fold to lower
    // case, quoted ones keep theirs).
    QStringList out;
    const int n = sql.size();
    QString last;      // the name just read
    int afterLast = -1; // where it ended
    for (int i = 0; i < n;) {
        int end = -1;
        const QString quoted = quotedName(sql, i, &end);
        if (!quoted.isEmpty()) {
            last = quoted;
            afterLast = end;
            i = end;
        } else if (const int skip = skipQuotedOrComment(sql, i); skip >= 0) {
            // A comment may stand between a name and its "(": a text may not.
            if (sql[i] != '-' && sql[i] != '/')
                last.clear();
            i = skip;
        } else if (isNameStart(sql[i]) && (i == 0 || !isNameChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < n && (isNameChar(sql[j]) || sql[j] == '$'))
                ++j;
            last = sql.mid(i, j - i).toLower();
            afterLast = j;
            i = j;
        } else {
            if (!last.isEmpty()) {
                const int k = skipBlanksAndComments(sql, afterLast);
                if (k < n && sql[k] == '(' && k >= i)
                    out << last;
            }
            last.clear();
            // A qualified name goes on after its dot.
            ++i;
        }
    }
    if (!last.isEmpty()) {
        const int k = skipBlanksAndComments(sql, afterLast);
        if (k < n && sql[k] == '(')
            out << last;
    }
    return out;
}
