#pragma once

#include <QRect>

// The page set-up of a print through the framework: the printable rectangle
// is the drawing rectangle the printer gives (device units), handed back
// unchanged, and the width of a thin line on that page from the printer's
// units per inch (the width over 11 inches for landscape letter paper, over
// 8.5 inches otherwise, truncated): 5 between 350 and 650, 10 between 650
// and 1300, 20 between 1300 and 2500 (each bound excluded), otherwise 2.
void SetupPrintPage(const QRect &drawRect, QRect *rect, int *penWidth);

// The units per inch of a drawing rectangle, as above.
int PrintUnitsPerInch(const QRect &drawRect);
