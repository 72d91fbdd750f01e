#pragma once
#include <QByteArray>
#include <QString>

// The text of a PDF as pdftotext (Debian package poppler-utils) reads it, with
// the page layout kept and one form feed after each page. The Thai fonts draw
// SARA AM as NIKHAHIT and SARA AA, which the extraction gives back as two
// letters; they are joined again here.
QString PdfText(const QString& pdfFile);
QString PdfText(const QByteArray& pdf);
bool HavePdfToText();
