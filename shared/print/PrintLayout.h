#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;

// Printing straight to a printer (not through PDF): the forms' printouts
// measure their texts with GetPrintTextExtent and start each page with
// PrintPageHeader, which also makes the four program-wide print fonts the
// printouts use for their body text. Device units throughout, y downward.

// A page's working rectangle in device units; right and bottom are the
// first units outside it.
struct PrintRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The four print fonts, face "Arial": normal and bold of height h, small
// and small bold of 2h/3, where h is the height of "X" in the painter's font
// when PrintPageHeader starts. Empty until the first PrintPageHeader of the
// program; each call makes them anew.
extern std::optional<QFont> PrintFontNormal;
extern std::optional<QFont> PrintFontBold;
extern std::optional<QFont> PrintFontSmall;
extern std::optional<QFont> PrintFontSmallBold;

// Selects a print font into the painter; before the fonts exist it does
// nothing and the painter keeps its own font.
void SelectPrintFont(QPainter *painter, const std::optional<QFont> &font);
// Drops the four fonts (at the program's exit).
void DeletePrintFonts();

// Width and height of text in the painter's current font on its device.
QSize GetPrintTextExtent(QPainter *painter, const QString &text);

// Prepares a printed page: pageRect receives the working rectangle (from
// half an inch at the left and one inch at the top to a + 1 inches across
// and b + 1 inches down, in whole device units), penWidth one 120th of the
// horizontal resolution (3 when that is 0); the print fonts are made anew
// and the three titles printed in bold, each centred on half the
// rectangle's width from the device's origin, one under the other from half
// a title height down.
void PrintPageHeader(QPainter *painter, double a, double b, const QString &title1, const QString &title2,
                     const QString &title3, PrintRect *pageRect, int *penWidth);
