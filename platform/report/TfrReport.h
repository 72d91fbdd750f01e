#pragma once
#include "platform/report/TfrFunctions.h"
#include "platform/report/TfrLayout.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <vector>

class QAction;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// What the preview window offers besides showing the pages.
enum TfrPreviewButton { pbZoom = 1, pbPrint = 2, pbFind = 4, pbHelp = 8, pbExit = 16, pbPageSetup = 32 };

// The report variables layouts read by name (case-insensitive), as typed
// values: a text stays a text whatever it holds.
class TfrVariables {
public:
    void SetVariable(const QString& name, const QVariant& value);
    bool Contains(const QString& name) const { return m_values.contains(name.toUpper()); }
    QVariant Value(const QString& name) const { return m_values.value(name.toUpper()); }
    void Clear() { m_values.clear(); }

private:
    QMap<QString, QVariant> m_values;
};

// One drawing step of a prepared page, in millimetres from the paper's corner.
struct TfrDrawOp {
    TfrItem::Kind kind = TfrItem::Text;
    QRectF rect;
    QLineF line;
    double penWidth = 0.2;
    QString text;
    QString fontFamily;
    double fontSize = 10;
    bool bold = false;
    int align = 0;
    bool wrap = false;
    QImage image;
};

struct TfrPage {
    std::vector<TfrDrawOp> ops;
};

// A banded report: a layout file, its variables and functions, the pages it
// makes from the data, and the ways out (preview window, printer, PDF).
//
// Preparing lays the bands out from the top margin: the page header on every
// page, then the report header, each master-data band once per row of its
// dataset, the summary; a band that does not fit above the page footer
// starts a new page. Datasets run on the connection named by DatabaseName
// with their ":Name" parameters bound from the variables, the connection
// refusing every change meanwhile.
class TfrReport : public QObject {
    Q_OBJECT
public:
    explicit TfrReport(QObject* parent = nullptr);
    ~TfrReport() override;

    QString DatabaseName;    // connection alias of the layout's datasets
    TfrVariables Dictionary;
    TfrFunctions Functions;
    int PreviewButtons = pbZoom | pbPrint | pbFind | pbHelp | pbExit | pbPageSetup;

    // Forgets the layout, the variables and the prepared pages.
    void Clear();
    // Throws KogError for a file that cannot be read or is no valid layout.
    void LoadFromFile(const QString& path);
    bool Loaded() const { return m_loaded; }
    QString FileName() const { return m_fileName; }

    // Runs the datasets and lays the pages out; false when no layout is loaded.
    // Errors of the data or of an expression throw KogError naming the layout.
    bool PrepareReport();
    const std::vector<TfrPage>& Pages() const { return m_pages; }
    QSizeF PageSize() const { return m_layout.pageSize; }
    // The texts of a prepared page in the order they are drawn.
    QStringList PageTexts(int page) const;

    // Prepares and shows the pages in the preview window (through the modal
    // seam), with Print and Page setup only when PreviewButtons holds them.
    void ShowReport(QPrinter& printer, QWidget* parent = nullptr);
    // All prepared pages once, collated, on the printer; throws KogError when
    // the printer cannot be opened.
    void PrintPreparedReport(QPrinter& printer);
    // The prepared pages as a PDF file.
    void ExportPdf(const QString& path);
    // Draws a prepared page on a painter whose device is one full sheet.
    void RenderPage(QPainter& painter, int page) const;

    // The preview window's action for Print or Page setup, found by its text.
    static QAction* PreviewAction(QPrintPreviewDialog& dialog, TfrPreviewButton button);

private:
    void PaintAll(QPrinter& printer);
    void SetupPage(QPrinter& printer) const;

    TfrLayout m_layout;
    bool m_loaded = false;
    QString m_fileName;
    std::vector<TfrPage> m_pages;
};
