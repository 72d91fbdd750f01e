#include "platform/db/SqlParams.h"

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == '_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }
} // namespace

ParsedSql parseSqlParams(const QString& sql)
{
    ParsedSql out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            // Literal or quoted identifier; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out.positional += sql.mid(i, j - i + 1);
            out.numbered += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            int j = sql.indexOf('\n', i);
            if (j < 0) j = n;
            out.positional += sql.mid(i, j - i);
            out.numbered += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = sql.indexOf("*/", i + 2);
            j = j < 0 ? n : j + 2;
            out.positional += sql.mid(i, j - i);
            out.numbered += sql.mid(i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            out.positional += "::";
            out.numbered += "::";
            i += 2;
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            out.occurrences << name;
            bool known = false;
            for (const QString& k : out.names)
                if (k.compare(name, Qt::CaseInsensitive) == 0) known = true;
            if (!known) out.names << name;
            out.positional += '?';
            out.numbered += '$' + QString::number(out.occurrences.size());
            i = j;
        } else {
            out.positional += c;
            out.numbered += c;
            ++i;
        }
    }
    return out;
}
