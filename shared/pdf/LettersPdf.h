#pragma once

#include "shared/pdf/PdfDocument.h"
#include "shared/pdf/PdfRecords.h"

namespace zpdf {

// Body lines on a letter's first page and on each further page.
inline constexpr int LetterFirstPageLines = 36;
inline constexpr int LetterFollowingPageLines = 60;
// Fields of one recipient record of the mass letters.
inline constexpr int LetterRecipientFields = 11;

// Pages of one letter with bodyLines lines.
int letterPageCount(int bodyLines);

// One letter (see CPdfReport::WriteLetter), one letter per recipient with
// an outline entry each (CPdfReport::WriteLetters; a streamed document, whose
// outline it is).
void drawLetter(PdfDocument &doc, const QStringList &values, const QStringList &body);
void drawLetters(PdfDocument &doc, const PdfRecords &recipients, const QStringList &body);

// Text for outline entries (PDF's own text encoding): Latin-1, the rest "?".
QByteArray toPdfDocText(const QString &text);

} // namespace zpdf
