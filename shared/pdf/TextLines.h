#pragma once

#include <QString>
#include <QStringList>

// Texts of several lines as the forms keep them: lines separated by CR LF.
// Shared by the PDF writers and the forms' printing code. A bare CR or LF
// does not separate lines here.

// The number of lines: 0 for an empty text, 1 for a text without CR LF or
// ending with its only CR LF; an empty line between two pairs counts.
int CountLines(const QString &text);

// Line n (from 0) without its CR LF; empty when n is not less than
// CountLines(text).
QString GetLine(const QString &text, int n);

// All lines of such a text, in order (CountLines of them, from GetLine).
QStringList GetLines(const QString &text);
