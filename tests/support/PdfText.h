#pragma once
#include <QByteArray>
#include <QString>

// The text of a PDF as pdftotext (Debian package poppler-utils) reads it, in
// drawing order, with one form feed after each page. The Thai fonts draw some
// marks with shifted glyphs that read back as private-use letters, and SARA AM
// as NIKHAHIT and SARA AA; both are turned back into the letters typed.
QString PdfText(const QString& pdfFile);
QString PdfText(const QByteArray& pdf);
bool HavePdfToText();
