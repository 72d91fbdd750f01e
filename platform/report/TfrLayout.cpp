/*
 * Reads a layout's XML into a TfrLayout and refuses it at the first fault, naming the file and the
 * line. Reader walks the document with one QXmlStreamReader. read takes the top-level page, font,
 * dataset and band elements in file order; band reads a band's items through item; the attribute
 * helpers read the element the stream stands on. Each element is read to its end or skipped before
 * the next readNextStartElement, which keeps the stream moving over siblings. A dataset's
 * statement is checked before it is kept, and a data band may only name a dataset declared above
 * it.
 */
#include "platform/report/TfrLayout.h"
#include "platform/KogError.h"
#include "platform/db/SqlParams.h"
#include "platform/report/LayoutFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {
// Server functions that act beyond the rows a dataset reads (on other
// sessions, locks, files, the server's settings and time) or that run SQL
// given as text, where no check of the layout's can see it. A layout's
// statement is refused when it calls one: the early, readable error. What
// holds is the server: the datasets run read-only, under a role that may only
// read, within their time, and what they leave is cleaned up.
bool actsBeyondTheData(const QString& name)
{
    // Matching is by prefix on the lower-cased name, so "PG_READ_BINARY_FILE" is caught by
    // "pg_read_".
    const QString f = name.toLower();
    static const QStringList prefixes = {"query_to_xml", "ts_stat", "ts_rewrite", "pg_stat_reset", "pg_advisory", "pg_try_advisory", "pg_read_", "pg_ls_", "pg_stat_file",
                                         "pg_sleep", "lo_", "dblink", "pg_file_", "pg_terminate", "pg_cancel",
                                         "pg_reload", "pg_rotate", "pg_notify", "pg_switch", "pg_create_",
                                         "pg_promote", "pg_logical_", "pg_replication_", "pg_drop_",
                                         "set_config", "load_extension", "readfile", "writefile", "fts3_tokenizer"};
    for (const QString& p : prefixes)
        if (f.startsWith(p))
            return true;
    return false;
}


class Reader {
public:
    Reader(const QByteArray& xml, const QString& fileName, const QString& folder)
        : m_xml(xml), m_file(fileName), m_folder(folder) {}

    TfrLayout read()
    {
        TfrLayout layout;
        if (!m_xml.readNextStartElement() || m_xml.name() != u"layout")
            fail("the root element must be <layout>");
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == u"page") {
                // A later <page> replaces an earlier one; an absent attribute keeps the A4 size
                // and the 10 mm margins.
                layout.pageSize = {number("width", 210), number("height", 297)};
                layout.margins = {number("left", 10), number("top", 10), number("right", 10), number("bottom", 10)};
                if (layout.pageSize.width() <= 0 || layout.pageSize.height() <= 0)
                    fail("the page needs a width and a height");
                m_xml.skipCurrentElement();
            } else if (n == u"font") {
                // Absent attributes keep the current family and size, so <font> may set one
                // without the other.
                layout.fontFamily = text("family", layout.fontFamily);
                layout.fontSize = number("size", layout.fontSize);
                m_xml.skipCurrentElement();
            } else if (n == u"dataset") {
                // Names are compared without regard to case, here and wherever a band or an
                // expression refers to a dataset.
                TfrDatasetDef d{required("name"), QString()};
                for (const TfrDatasetDef& e : layout.datasets)
                    if (e.name.compare(d.name, Qt::CaseInsensitive) == 0)
                        fail("dataset " + d.name + " is declared twice");
                // readElementText moves the stream past </dataset>, so this branch needs no
                // skipCurrentElement.
                d.sql = m_xml.readElementText().trimmed();
                if (d.sql.isEmpty())
                    fail("dataset " + d.name + " has no statement");
                if (!isSingleSelect(d.sql))
                    fail("dataset " + d.name + " may only read the data: one SELECT (or WITH ... SELECT) "
                         "statement");
                for (const QString& f : calledFunctions(d.sql))
                    if (actsBeyondTheData(f))
                        fail("dataset " + d.name + " calls " + f + ", which acts beyond reading the data");
                layout.datasets.push_back(d);
            } else if (n == u"band") {
                // band reads up to the band's own end element.
                layout.bands.push_back(band(layout));
            } else {
                fail("unknown element <" + n.toString() + ">");
            }
        }
        // readNextStartElement returns false both at the end and on malformed XML; without this
        // check, a broken file would load as whatever came before the fault.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return layout;
    }

private:
    // The line is the stream's current one, which is where the reader stands when the fault is
    // found.
    [[noreturn]] void fail(const QString& what) const
    {
        throw KogError(QString("Layout %1, line %2: %3").arg(m_file).arg(m_xml.lineNumber()).arg(what));
    }

    // An attribute that is present but empty returns the empty text, not def; required and number
    // trim it and treat it as absent.
    QString text(const char* attr, const QString& def = QString()) const
    {
        const auto a = m_xml.attributes();
        return a.hasAttribute(attr) ? a.value(attr).toString() : def;
    }
    QString required(const char* attr) const
    {
        const QString v = text(attr).trimmed();
        if (v.isEmpty())
            fail(QString("<%1> needs the attribute %2").arg(m_xml.name().toString(), attr));
        return v;
    }
    // An absent or blank attribute gives def, so height="" behaves like no height at all.
    double number(const char* attr, double def) const
    {
        const QString v = text(attr).trimmed();
        if (v.isEmpty())
            return def;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            fail(QString("attribute %1 of <%2> is not a number: \"%3\"").arg(attr, m_xml.name().toString(), v));
        return d;
    }
    // Only yes, true or 1, in any case, count as set; anything else, including an absent
    // attribute, is false.
    bool flag(const char* attr) const
    {
        const QString v = text(attr).trimmed().toLower();
        return v == "yes" || v == "true" || v == "1";
    }

    TfrBand band(const TfrLayout& layout)
    {
        static const QList<QPair<QString, TfrBand::Type>> types = {
            {"pageheader", TfrBand::PageHeader}, {"reportheader", TfrBand::ReportHeader},
            {"masterdata", TfrBand::MasterData}, {"summary", TfrBand::Summary},
            {"pagefooter", TfrBand::PageFooter}};
        TfrBand b;
        // The type is lower-cased before the lookup, so "MasterData" matches "masterdata".
        const QString type = required("type").toLower();
        bool known = false;
        for (const auto& [name, t] : types)
            if (name == type) {
                b.type = t;
                known = true;
            }
        if (!known)
            fail("unknown band type \"" + type + "\"");
        // A missing height reads as 0 and is refused together with negative ones.
        b.height = number("height", 0);
        if (b.height <= 0)
            fail("a band needs a height above 0");
        // Because read handles elements in order, a dataset declared below its band counts as
        // undeclared.
        if (b.type == TfrBand::MasterData) {
            b.dataset = required("dataset");
            bool declared = false;
            for (const TfrDatasetDef& d : layout.datasets)
                declared = declared || d.name.compare(b.dataset, Qt::CaseInsensitive) == 0;
            if (!declared)
                fail("dataset " + b.dataset + " is not declared before its band");
        }
        while (m_xml.readNextStartElement())
            b.items.push_back(item());
        return b;
    }

    TfrItem item()
    {
        TfrItem it;
        const auto n = m_xml.name();
        if (n == u"text") {
            it.kind = TfrItem::Text;
            // Every attribute is read before readElementText, which moves the stream past the
            // element and away from its attributes.
            it.rect = {number("x", 0), number("y", 0), number("w", 0), number("h", 0)};
            it.fontFamily = text("font");
            it.fontSize = number("size", 0);
            it.bold = flag("bold");
            it.wrap = flag("wrap");
            const QString h = text("align", "left").toLower();
            const QString v = text("valign", "middle").toLower();
            // Values other than right and center fall back to left, and values other than top and
            // bottom fall back to the vertical middle.
            it.align = (h == "right" ? Qt::AlignRight : h == "center" ? Qt::AlignHCenter : Qt::AlignLeft)
                       | (v == "top" ? Qt::AlignTop : v == "bottom" ? Qt::AlignBottom : Qt::AlignVCenter);
            // The line is taken at the start tag, so that a fault in the template reports where
            // the item begins, not where its text ends.
            const int line = int(m_xml.lineNumber());
            try {
                it.text = TfrTemplate::Parse(m_xml.readElementText());
            } catch (const KogError& e) {
                throw KogError(QString("Layout %1, line %2: %3").arg(m_file).arg(line).arg(e.message()));
            }
            // readElementText has already consumed the end tag, so this return bypasses the
            // skipCurrentElement below.
            return it;
        }
        if (n == u"line") {
            it.kind = TfrItem::Line;
            it.line = {number("x1", 0), number("y1", 0), number("x2", 0), number("y2", 0)};
            it.penWidth = number("width", 0.2);
        } else if (n == u"image") {
            it.kind = TfrItem::Image;
            it.rect = {number("x", 0), number("y", 0), number("w", 0), number("h", 0)};
            const QString file = required("file");
            // An empty path from LayoutFilePath is refused like a file that does not load; the
            // image is read now, not when the report runs.
            const QString path = LayoutFilePath(file, m_folder);
            if (path.isEmpty() || !it.image.load(path))
                fail("image \"" + file + "\" cannot be read from the layout folder");
        } else {
            fail("unknown item <" + n.toString() + ">");
        }
        // Line and image elements have no content the reader uses; skipping moves past their end
        // tag.
        m_xml.skipCurrentElement();
        return it;
    }

    QXmlStreamReader m_xml;
    QString m_file;
    QString m_folder;
};

} // namespace

TfrLayout TfrLayout::Parse(const QByteArray& xml, const QString& fileName, const QString& folder)
{
    return Reader(xml, fileName, folder).read();
}

TfrLayout TfrLayout::Load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw KogError(QString("Layout %1 cannot be read: %2").arg(path, f.errorString()));
    const QFileInfo info(path);
    // The file name goes into messages; the absolute folder is where images are looked up.
    return Parse(f.readAll(), info.fileName(), info.absolutePath());
}
