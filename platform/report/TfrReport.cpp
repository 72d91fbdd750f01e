/*
 * Turns a loaded layout into pages of ready draw operations and paints them to a printer, a PDF
 * file or a print preview. PrepareReport opens the layout's datasets on a read-only connection,
 * binding their parameters from Dictionary. It then feeds the bands in file order to PageBuilder,
 * which repeats each data band per row, opens pages with their header and footer, and evaluates
 * each text through ReportScope when it is placed. RenderPage converts millimetre positions to
 * device pixels. PaintAll, ExportPdf and the preview draw the prepared pages, so LoadFromFile and
 * PrepareReport must come first; ShowReport calls PrepareReport itself.
 */
#include "platform/report/TfrReport.h"
#include "platform/settings/Settings.h"
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TDbTransaction.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <memory>
#include <optional>

void TfrVariables::SetVariable(const QString& name, const QVariant& value)
{
    // Names are stored upper-cased, so SetVariable("docno") and SetVariable("DocNo") set the same
    // variable.
    m_values.insert(name.toUpper(), value);
}

namespace {

QPageLayout pageLayoutOf(const QSizeF& mm)
{
    // QPageSize takes portrait sizes, so a wider page is given turned, with landscape orientation:
    // 297 x 210 becomes a 210 x 297 size in landscape.
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    // The margins are zero because every draw operation already carries the layout's margins in
    // its position.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

struct Dataset {
    QString name;
    std::unique_ptr<TQuery> query;
};

// Names and functions as a band sees them while it is laid out.
class ReportScope : public TfrScope {
public:
    ReportScope(const TfrVariables& vars, const TfrFunctions& fns, const std::vector<Dataset>& data)
        : m_vars(vars), m_fns(fns), m_data(data) {}

    // Set by PageBuilder each time it starts a page, counting from 1.
    int page = 1;

    QVariant Value(const QString& name) const override
    {
        // Only a dot after the first character selects a dataset; the field is everything after
        // the first dot.
        const int dot = name.indexOf('.');
        if (dot > 0) {
            const QString set = name.left(dot);
            const QString field = name.mid(dot + 1);
            for (const Dataset& d : m_data) {
                if (d.name.compare(set, Qt::CaseInsensitive) != 0)
                    continue;
                const TField* f = d.query->FindField(field);
                if (!f)
                    throw KogError(QString("Dataset %1 has no field %2").arg(d.name, field));
                // An empty dataset reads as null for every field, which expressions then treat as
                // 0 or "".
                if (d.query->IsEmpty() || f->IsNull())
                    return {};
                // Integer fields come back as doubles too, dates as date-times, and every other
                // type as text.
                switch (f->DataType) {
                case TFieldType::ftInteger:
                case TFieldType::ftFloat:
                    return f->AsFloat();
                case TFieldType::ftDateTime:
                    return f->AsDateTime();
                default:
                    return f->AsString();
                }
            }
            throw KogError(QString("Unknown dataset %1").arg(set));
        }
        // Page is checked before the variables, so a variable named Page is never seen.
        if (name.compare("Page", Qt::CaseInsensitive) == 0)
            return page;
        if (m_vars.Contains(name))
            return m_vars.Value(name);
        throw KogError(QString("Unknown name %1").arg(name));
    }

    QVariant Call(const QString& name, const QVariantList& args) const override { return m_fns.Call(name, args); }

private:
    const TfrVariables& m_vars;
    const TfrFunctions& m_fns;
    const std::vector<Dataset>& m_data;
};

// Places bands on pages from the top margin down, keeping room for the footer.
class PageBuilder {
public:
    PageBuilder(const TfrLayout& layout, ReportScope& scope, std::vector<TfrPage>& pages)
        : m_layout(layout), m_scope(scope), m_pages(pages)
    {
        // Only the first page header and the first page footer count; further ones are ignored
        // here and skipped by PrepareReport.
        for (const TfrBand& b : layout.bands) {
            if (b.type == TfrBand::PageHeader && !m_header) m_header = &b;
            if (b.type == TfrBand::PageFooter && !m_footer) m_footer = &b;
        }
        // Example: a 297 mm page with a 10 mm bottom margin and a 15 mm footer gives a body that
        // ends at 272 mm.
        m_footerTop = layout.pageSize.height() - layout.margins.bottom() - (m_footer ? m_footer->height : 0);
    }

    void flow(const TfrBand& band)
    {
        // A band that would cross the footer goes to a new page, unless the page holds no body
        // band yet; a band taller than the body is then placed anyway and overruns, instead of
        // opening empty pages without end. With the body from 25 to 272 and m_y at 265, a 10 mm
        // band reaches 275 and starts a new page. The 1e-9 absorbs rounding from summed heights.
        if (m_pages.empty() || (m_y + band.height > m_footerTop + 1e-9 && m_y > m_bodyTop + 1e-9))
            newPage();
        place(band, m_y);
        m_y += band.height;
    }

    void finish()
    {
        // With no body band at all, there is still one page, with its header and footer.
        if (m_pages.empty())
            newPage();
        closePage();
    }

private:
    void newPage()
    {
        // The footer of the old page is placed before page is counted up, so it shows that page's
        // number.
        if (!m_pages.empty())
            closePage();
        m_pages.emplace_back();
        // Set before the header is placed, so that the header's Page reads the new number.
        m_scope.page = int(m_pages.size());
        m_y = m_layout.margins.top();
        if (m_header) {
            place(*m_header, m_y);
            m_y += m_header->height;
        }
        m_bodyTop = m_y;
    }
    void closePage()
    {
        if (m_footer)
            place(*m_footer, m_footerTop);
    }

    // Texts are evaluated here, so they read each dataset's current row and the current page
    // number.
    void place(const TfrBand& band, double top)
    {
        // Item positions are band-relative; adding the left margin and the band's top makes them
        // page positions in millimetres.
        const QPointF origin(m_layout.margins.left(), top);
        TfrPage& page = m_pages.back();
        for (const TfrItem& it : band.items) {
            TfrDrawOp op;
            op.kind = it.kind;
            op.rect = it.rect.translated(origin);
            op.line = it.line.translated(origin);
            op.penWidth = it.penWidth;
            op.image = it.image;
            if (it.kind == TfrItem::Text) {
                op.text = it.text.Eval(m_scope);
                op.fontFamily = it.fontFamily.isEmpty() ? m_layout.fontFamily : it.fontFamily;
                op.fontSize = it.fontSize > 0 ? it.fontSize : m_layout.fontSize;
                op.bold = it.bold;
                op.align = it.align;
                op.wrap = it.wrap;
            }
            page.ops.push_back(std::move(op));
        }
    }

    const TfrLayout& m_layout;
    ReportScope& m_scope;
    std::vector<TfrPage>& m_pages;
    const TfrBand* m_header = nullptr;
    const TfrBand* m_footer = nullptr;
    double m_footerTop = 0;
    double m_y = 0;
    double m_bodyTop = 0;
};

} // namespace

TfrReport::TfrReport(QObject* parent) : QObject(parent) {}

TfrReport::~TfrReport() = default;

void TfrReport::Clear()
{
    m_layout = TfrLayout();
    // Dictionary is cleared too, unlike in LoadFromFile.
    m_loaded = false;
    m_fileName.clear();
    m_pages.clear();
    Dictionary.Clear();
}

void TfrReport::LoadFromFile(const QString& path)
{
    m_pages.clear();
    // If Load throws, the previous layout and m_loaded stay as they were, but the pages are
    // already gone.
    m_layout = TfrLayout::Load(path);
    m_fileName = path;
    m_loaded = true;
}

bool TfrReport::PrepareReport()
{
    // The pages are cleared first and replaced only on success, so a failed preparation leaves
    // none.
    m_pages.clear();
    if (!m_loaded)
        return false;
    const QString layoutName = QFileInfo(m_fileName).fileName();
    // Pages are built into this local vector and moved in only at the end.
    std::vector<TfrPage> pages;
    QElapsedTimer reading;
    try {
        std::vector<Dataset> data;
        if (!m_layout.datasets.empty() && DatabaseName.isEmpty())
            throw KogError("the report has no connection for dataset " + m_layout.datasets.front().name);
        // A layout comes from outside the program: whatever its statements
        // manage to say, they run on a connection that refuses every change.
        std::optional<TReadOnlyScope> readOnly;
        // The timer runs only while the datasets are opened; invalidating it afterwards lets the
        // catch tell a slow statement from a later error.
        reading.start();
        if (!m_layout.datasets.empty())
            readOnly.emplace(TDatabase::ByAlias(DatabaseName));
        for (const TfrDatasetDef& def : m_layout.datasets) {
            // The statement is given to TQuery as a list of lines.
            auto q = std::make_unique<TQuery>(DatabaseName, def.sql.split('\n'));
            q->Name = def.name;
            TParams& params = q->Params();
            // Every parameter in a statement must be a report variable; its value is bound as it
            // stands.
            for (int i = 0; i < params.Count(); ++i) {
                TParam& p = params.Items(i);
                if (!Dictionary.Contains(p.Name))
                    throw KogError(QString("dataset %1 uses :%2, which is no report variable").arg(def.name, p.Name));
                p.setValue(Dictionary.Value(p.Name));
            }
            q->Open();
            data.push_back({def.name, std::move(q)});
        }
        if (readOnly)
            readOnly->End();
        reading.invalidate();

        ReportScope scope(Dictionary, Functions, data);
        PageBuilder builder(m_layout, scope, pages);
        // Bands run in file order; the header and footer are placed by the builder on each page.
        for (const TfrBand& band : m_layout.bands) {
            if (band.type == TfrBand::PageHeader || band.type == TfrBand::PageFooter)
                continue;
            if (band.type != TfrBand::MasterData) {
                builder.flow(band);
                continue;
            }
            for (Dataset& d : data) {
                if (d.name.compare(band.dataset, Qt::CaseInsensitive) != 0)
                    continue;
                // A data band is placed once per row, each time with the query on that row; an
                // empty dataset places nothing.
                for (d.query->First(); !d.query->Eof(); d.query->Next())
                    builder.flow(band);
                // The query goes back to its first row, so later bands read fields of the first
                // row rather than past the end.
                d.query->First();
            }
        }
        builder.finish();
    } catch (const KogError& e) {
        // The datasets were stopped at their limit: the layout asks too much.
        const int limit = Settings::get().layoutWaitSeconds;
        // Example: with layout_wait_seconds at 30, an error raised after 30000 ms or more of
        // reading, other than a lost connection, is reported as the time limit.
        if (reading.isValid() && reading.elapsed() >= limit * 1000LL && e.kind() != KogError::ConnectionLost)
            throw KogError(QString("Layout %1: its datasets took longer than the %2 seconds a layout is given "
                                   "(layout_wait_seconds)\n%3")
                               .arg(layoutName)
                               .arg(limit)
                               .arg(e.message()));
        // Any other error is rethrown with the layout's file name in front.
        throw e.withMessage(QString("Layout %1: %2").arg(layoutName, e.message()));
    }
    m_pages = std::move(pages);
    return true;
}

QStringList TfrReport::PageTexts(int page) const
{
    QStringList out;
    // A page out of range gives an empty list rather than an error.
    if (page < 0 || page >= int(m_pages.size()))
        return out;
    for (const TfrDrawOp& op : m_pages[page].ops)
        if (op.kind == TfrItem::Text)
            out << op.text;
    return out;
}

void TfrReport::RenderPage(QPainter& painter, int page) const
{
    if (page < 0 || page >= int(m_pages.size()))
        return;
    // Device pixels per millimetre: at 300 dpi, about 11.81.
    const double fx = painter.device()->logicalDpiX() / 25.4;
    const double fy = painter.device()->logicalDpiY() / 25.4;
    const auto px = [&](const QRectF& r) { return QRectF(r.x() * fx, r.y() * fy, r.width() * fx, r.height() * fy); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TfrDrawOp& op : m_pages[page].ops) {
        switch (op.kind) {
        case TfrItem::Text: {
            QFont font(op.fontFamily);
            // Font sizes stay in points, which the device already scales; only positions and pen
            // widths are converted.
            font.setPointSizeF(op.fontSize);
            font.setBold(op.bold);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(px(op.rect), op.align | (op.wrap ? Qt::TextWordWrap : 0), op.text);
            break;
        }
        case TfrItem::Line:
            painter.setPen(QPen(Qt::black, op.penWidth * fx));
            painter.drawLine(QPointF(op.line.x1() * fx, op.line.y1() * fy), QPointF(op.line.x2() * fx, op.line.y2() * fy));
            break;
        case TfrItem::Image: {
            const QRectF target = px(op.rect);
            // The image keeps its aspect ratio inside the item's rect, at its top-left: 200 x 100
            // drawn into 50 x 50 comes out 50 x 25.
            const QSizeF size = QSizeF(op.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(target.topLeft(), size), op.image);
            break;
        }
        }
    }
    // restore undoes the font, pen and hints set here, so the caller's painter is left as it was.
    painter.restore();
}

void TfrReport::SetupPage(QPrinter& printer) const
{
    // Full page puts the origin at the paper corner, which the zero margins and margin-bearing
    // positions expect.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(m_layout.pageSize));
}

void TfrReport::PaintAll(QPrinter& printer)
{
    QPainter painter;
    // No printer name and no output file means nothing is set up to print to.
    if (!painter.begin(&printer))
        throw KogError(printer.printerName().isEmpty() && printer.outputFileName().isEmpty()
                           ? QString("No printer is set up on this computer.")
                           : QString("The printer \"%1\" cannot print.").arg(printer.printerName()));
    for (int i = 0; i < int(m_pages.size()); ++i) {
        // newPage runs only between pages, so no blank page leads or trails.
        if (i > 0)
            printer.newPage();
        RenderPage(painter, i);
    }
    painter.end();
}

void TfrReport::PrintPreparedReport(QPrinter& printer)
{
    SetupPage(printer);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setDocName(QFileInfo(m_fileName).completeBaseName());
    // Prints the pages as they were prepared; nothing here calls PrepareReport.
    PaintAll(printer);
}

void TfrReport::ExportPdf(const QString& path)
{
    QPdfWriter writer(path);
    // Same page layout as the printer gets, so the PDF pages match the layout's size.
    writer.setPageLayout(pageLayoutOf(m_layout.pageSize));
    writer.setCreator(QCoreApplication::applicationName());
    QPainter painter;
    if (!painter.begin(&writer))
        throw KogError(QString("The file %1 cannot be written.").arg(path));
    for (int i = 0; i < int(m_pages.size()); ++i) {
        if (i > 0)
            writer.newPage();
        RenderPage(painter, i);
    }
    painter.end();
}

QAction* TfrReport::PreviewAction(QPrintPreviewDialog& dialog, TfrPreviewButton button)
{
    // Only the Print and Page setup buttons can be looked up; any other value gives null.
    const char* text = button == pbPrint ? "Print" : button == pbPageSetup ? "Page setup" : nullptr;
    if (!text)
        return nullptr;
    // The action is matched by the text Qt's own translation gives, so the match also holds in a
    // translated interface.
    const QString wanted = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction* a : dialog.findChildren<QAction*>())
        if (a->text() == wanted)
            return a;
    return nullptr;
}

void TfrReport::ShowReport(QPrinter& printer, QWidget* parent)
{
    PrepareReport();
    SetupPage(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QFileInfo(m_fileName).completeBaseName());
    // The dialog takes 80% of the available area of the parent's screen, or of the primary screen
    // when there is no parent.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.8);
    // The dialog asks for the pages each time it redraws or prints, and PaintAll draws the
    // prepared ones.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PaintAll(*p); });
    // A button stays visible only when its flag is set in PreviewButtons.
    for (TfrPreviewButton b : {pbPrint, pbPageSetup})
        if (QAction* a = PreviewAction(dialog, b))
            a->setVisible((PreviewButtons & b) != 0);
    Modal::ShowModal(&dialog);
}
