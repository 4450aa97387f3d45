/*
 * Derives a page's resolution from its drawing rectangle, taken as letter paper, and picks a line
 * width to match.
 */
#include "main/billing/SetupPrintPage.h"

int PrintUnitsPerInch(const QRect &drawRect)
{
    const int width = drawRect.right() + 1 - drawRect.left();
    const int height = drawRect.bottom() + 1 - drawRect.top();
    // 3300 by 2550 units gives 3300 / 11.0 = 300.
    return int(width > height ? width / 11.0 : width / 8.5);
}

void SetupPrintPage(const QRect &drawRect, QRect *rect, int *penWidth)
{
    const int u = PrintUnitsPerInch(drawRect);
    int pen = 2;
    if (u > 350 && u < 650)
        pen = 5;
    else if (u > 650 && u < 1300)
        pen = 10;
    else if (u > 1300 && u < 2500)
        pen = 20;
    if (rect)
        *rect = drawRect;
    if (penWidth)
        *penWidth = pen;
}
