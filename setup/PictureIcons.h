#pragma once

#include <QFont>
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace zsetup {

// The pictures of the installation's button artwork (the console's window,
// the main program's header), each drawn in a 40 x 40 box whose top-left
// corner is the painter's origin; scale the painter for another size.
namespace icons {

QFont pictureFont(int pixels, bool bold, bool italic = false);
// A see-through rounded tile behind a picture and its label.
void drawTileFrame(QPainter &p, const QRectF &r);
// Text in the painter's font with a dark shadow offset pixels down and right.
void drawShadowedText(QPainter &p, const QRectF &r, int flags, const QString &text, const QColor &colour,
                      const QColor &shadow, qreal offset = 1);

void drawRecord(QPainter &p);      // a patient's record: clipboard with a red cross
void drawCalendar(QPainter &p);
void drawCamera(QPainter &p);
void drawChart(QPainter &p);
void drawGlobe(QPainter &p);
void drawCard(QPainter &p);        // a credit card
void drawPower(QPainter &p);       // close
void drawInvoice(QPainter &p);     // a bill with a dollar sign
void drawEnvelope(QPainter &p);
void drawLetters(QPainter &p);     // a stack of envelopes: mail to many
void drawDocument(QPainter &p);    // a word-processor page with a pen
void drawPrinter(QPainter &p);
void drawGear(QPainter &p);
void drawHelp(QPainter &p);        // a question mark in a circle
void drawBack(QPainter &p);        // an arrow pointing left in a circle
void drawForward(QPainter &p);     // an arrow pointing right in a circle
void drawPeople(QPainter &p);      // two persons: the staff
void drawSearch(QPainter &p);      // a magnifying glass

} // namespace icons

} // namespace zsetup
