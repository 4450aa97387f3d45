#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace zpdf {

// The font of the hidden multi-line edit controls that the forms hand the
// report writers for wrapping their free texts: the forms' dialog font at
// 96 dpi, so a report breaks its lines the same on every workstation.
QFont editControlFont();

// The lines a word-wrapping multi-line edit control shows for text when its
// formatting rectangle is width pixels wide: hard breaks at CR LF (and at a
// lone CR or LF, as a current edit control shows them), soft breaks after
// the blanks before a word that would cross the right edge. The blanks stay
// at the end of the line they close. A word wider than the rectangle alone
// is broken after its last character that fits. Characters are measured one
// by one with their advances in font, as the control does (no kerning); tab
// stops every eight average character widths.
// An empty text has no line; a text ending in a line break has an empty
// last line.
QStringList wrapLikeEditControl(const QString &text, const QFont &font, int width);

} // namespace zpdf
