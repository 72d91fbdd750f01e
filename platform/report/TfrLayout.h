#pragma once
#include "platform/report/TfrExpression.h"

#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

// A layout file as loaded: page, default font, datasets and bands. Every
// measure is in millimetres; item positions are relative to their band.
struct TfrItem {
    enum Kind { Text, Line, Image } kind = Text;
    QRectF rect;              // Text, Image
    QLineF line;              // Line
    double penWidth = 0.2;    // Line
    TfrTemplate text;         // Text
    QString fontFamily;       // empty: the layout's
    double fontSize = 0;      // 0: the layout's
    bool bold = false;
    int align = 0;            // Qt::Alignment flags
    bool wrap = false;
    QImage image;             // Image, read when the layout is loaded
};

struct TfrBand {
    enum Type { PageHeader, ReportHeader, MasterData, Summary, PageFooter } type = ReportHeader;
    double height = 0;
    QString dataset;          // MasterData: one band per row of this dataset
    std::vector<TfrItem> items;
};

struct TfrDatasetDef {
    QString name;
    QString sql;
};

struct TfrLayout {
    QSizeF pageSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    QString fontFamily = "Loma";
    double fontSize = 10;
    std::vector<TfrDatasetDef> datasets;
    std::vector<TfrBand> bands;

    // Reads and checks a layout file; throws KogError naming the file, the
    // line and what is wrong. Images are read from the layout's own folder.
    static TfrLayout Load(const QString& path);
    static TfrLayout Parse(const QByteArray& xml, const QString& fileName, const QString& folder);
};
