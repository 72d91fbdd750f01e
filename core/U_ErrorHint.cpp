/*
 * Turns the text of a database or system error into a hint for the user by walking a fixed table
 * of rows in order and taking the first row that matches. A row matches when any of its plain
 * fragments occurs in the message with case ignored, or when any of its regular expressions
 * matches it case-insensitively. The matching row's Thai and English texts go to UserText, and no
 * match gives an empty string. ErrorKindText works apart from the table: it looks at the
 * exception's dynamic type and answers only for a KogError of kind ConnectionLost.
 */
#include "core/U_ErrorHint.h"
#include "platform/text/UserText.h"
#include "platform/KogError.h"

#include <QRegularExpression>
#include <vector>

namespace {

// One row: plain fragments and patterns, any of which gives the row's hint.
// The first fragment of each row is the older server's text; the others are
// what SQLite and PostgreSQL say in the same situation.
struct HintRow {
    // Compared as substrings after both they and the message are upper-cased, so a PostgreSQL
    // message naming "price" in lower case still meets the Price row's fragment.
    std::vector<const char*> fragments;
    // Matched against the message as given, with the case-insensitive option; the Price pattern
    // matches "NOT NULL constraint failed: Sales.Price" but not "Sales.PriceList", where \b finds
    // no word boundary after "Price".
    std::vector<const char*> patterns;
    const char* hint;
    const char* english;
};

// A NOT NULL violation of one column: SQLite names it "Table.Column",
// PostgreSQL names the lower-cased column in double quotes.
#define NOT_NULL_ROW(col, hint, english)                                                            \
    HintRow { {"Cannot insert the value NULL into column '" col "'",                                \
               "null value in column \"" col "\""},                                                 \
              {"NOT NULL constraint failed: [^ .]+\\." col "\\b"}, hint, english }

// Built once, on the first call, as a function-local static. Row order decides ties: a message
// holding both "FOREIGN KEY constraint failed" and "database is locked" gets the foreign-key hint,
// since that row comes first.
const std::vector<HintRow>& rows()
{
    static const std::vector<HintRow> table = {
        {{"is not a valid date"}, {}, "ป้อนวันที่ไม่ถูกต้อง", "The date typed is not valid"},
        NOT_NULL_ROW("Transportation", "ไม่ได้ป้อนข้อมูลการขนส่ง", "The transport is not entered"),
        NOT_NULL_ROW("Price", "กำหนดราคาไม่ครบถ้วน", "A price is missing"),
        NOT_NULL_ROW("Warehouse", "ไม่ได้ป้อนข้อมูลคลัง", "The warehouse is not entered"),
        NOT_NULL_ROW("Customer", "ไม่ได้ป้อนข้อมูลลูกค้า", "The customer is not entered"),
        NOT_NULL_ROW("Vendor", "ไม่ได้ป้อนข้อมูลเจ้าหนี้", "The vendor is not entered"),
        NOT_NULL_ROW("Fraction", "ไม่ได้ป้อนข้อมูลหน่วย หรือ ข้อมูลหน่วยผิดพลาด", "The unit is not entered, or its data is wrong"),
        NOT_NULL_ROW("Salesman", "ไม่ได้ป้อนข้อมูลพนักงานขาย", "The salesman is not entered"),
        {{"Possible network error", "server closed the connection unexpectedly",
          "terminating connection due to administrator command", "no connection to the server",
          "could not connect to server", "connection to server at"},
         {},
         "ระบบเครือข่าย หรือ คอมพิวเตอร์แม่ข่ายมีปัญหา ติดต่อเครื่องแม่ข่ายไม่ได้",
         "The network or the server has a problem: the server cannot be reached"},
        {{"DELETE statement conflicted with COLUMN REFERENCE", "FOREIGN KEY constraint failed",
          "violates foreign key constraint"},
         {},
         "ข้อมูลที่ลบถูกอ้างโดยข้อมูลอื่น ไม่สามารถลบข้อมูลนี้ได้",
         "Other data refers to what was to be deleted: it cannot be deleted"},
        {{"Printer selected is not valid"}, {}, "ยังไม่ได้กำหนดเครื่องพิมพ์ หรือ เครื่องพิมพ์มีปัญหา",
         "No printer is set, or the printer has a problem"},
        {{"Insufficient memory", "out of memory"}, {}, "Memory หน่วยความจำของเครื่องไม่เพียงพอ",
         "The computer has not enough memory"},
        {{"SQL Server connection timed out", "canceling statement due to statement timeout"},
         {},
         "เครื่องแม่ข่ายตัดการติดต่อ เพราะเครื่องนี้อาจเรียกข้อมูลปริมาณมากเกินไป",
         "The server ended the request: this terminal may have asked for too much data"},
        {{"Cannot insert duplicate", "UNIQUE constraint failed", "duplicate key value violates unique constraint"},
         {},
         "ข้อมูลที่เพิ่มซ้ำกับข้อมูลที่มีอยู่แล้ว",
         "What was added is there already"},
        // Our engines' texts when another terminal holds what is needed past the wait.
        {{"database is locked", "database table is locked", "canceling statement due to lock timeout",
          "could not obtain lock"},
         {},
         "เครื่องอื่นกำลังใช้ข้อมูลนี้อยู่ กรุณารอสักครู่แล้วลองใหม่อีกครั้ง",
         "Another terminal is using this data: wait a moment and try again"},
    };
    return table;
}

#undef NOT_NULL_ROW

bool matches(const HintRow& row, const QString& upper, const QString& message)
{
    // Each fragment is upper-cased at each check; the message was upper-cased once by the caller.
    for (const char* f : row.fragments)
        if (upper.contains(QString::fromUtf8(f).toUpper()))
            return true;
    for (const char* p : row.patterns) {
        // The expression is compiled anew on every check of every pattern.
        const QRegularExpression re(QString::fromUtf8(p), QRegularExpression::CaseInsensitiveOption);
        if (re.match(message).hasMatch())
            return true;
    }
    return false;
}

} // namespace

QString ErrorHint(const QString& Message)
{
    // Upper-cased once here so every row's fragment checks reuse it; the original goes along for
    // the patterns.
    const QString upper = Message.toUpper();
    for (const HintRow& row : rows())
        if (matches(row, upper, Message))
            return UserText(row.hint, row.english);
    return QString();
}

QString ErrorKindText(const std::exception& E)
{
    // Null for any exception that is not a KogError, which then gets an empty string like any
    // other kind.
    const auto* k = dynamic_cast<const KogError*>(&E);
    if (!k || k->kind() != KogError::ConnectionLost)
        return QString();
    return UserText("การเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลขาดหาย (เครื่องแม่ข่ายปิดการเชื่อมต่อ) "
                    "ขั้นตอนล่าสุดทำไม่สำเร็จ กรุณาทำอีกครั้ง โปรแกรมจะเชื่อมต่อใหม่ให้เอง",
                    "The connection to the database server was lost (the server ended it). "
                    "The last step did not finish: do it again and the program connects anew.");
}
