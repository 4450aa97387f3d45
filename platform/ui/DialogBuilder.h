#pragma once

#include "platform/ui/DialogResource.h"

#include <QFont>
#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace zui {

// Builds the controls of a dialog resource as Qt widgets. Positions are in
// dialog units of the original dialog font ("MS Sans Serif" 8, base units
// 6 x 13 pixels at 96 dpi: one horizontal unit is 1.5 pixels, one vertical
// unit 1.625 pixels), scaled with the screen's dpi. Every control's
// objectName is its numeric id, so code and tests reach it by id.
class DialogBuilder
{
public:
    // The dialog font of ours that fits the boxes the layouts were made for.
    static QFont dialogFont();
    static double scale();
    static QRect toPixels(int x, int y, int cx, int cy);
    static QRect toPixels(const ControlResource &control);
    static QSize toPixels(int cx, int cy);

    // Creates every control of the resource as a child of host, sizes host
    // to the dialog and sets its caption (when not empty).
    static void build(QWidget *host, const DialogResource &resource);
    // Creates one control.
    static QWidget *create(const ControlResource &control, QWidget *parent);

    // A multi-line edit takes at most limit characters from the keyboard or a
    // paste: what goes beyond is dropped from the end of what came in, and
    // the user is told (zui::limitPlainText, TextLimit.h). While keepWhole()
    // is true (the program setting a text of its own) nothing is cut. The
    // builder does this for every edit control with a limit.
    static void limitPlainText(QPlainTextEdit *edit, int limit, std::function<bool()> keepWhole = {});

    // The stand-in controls register how they are made.
    using Factory = std::function<QWidget *(const ControlResource &, QWidget *parent)>;
    static void registerFactory(ControlKind kind, Factory factory);
};

// The control of an id, of the type asked for (nullptr when absent).
template<class T = QWidget>
T *control(const QWidget *root, int id)
{
    return root->findChild<T *>(QString::number(id));
}

// The text of a control whatever its kind: a line or multi-line edit, a
// label, or a control with a "text" property (the masked, date and money
// fields, the 3-D text label).
QString controlText(const QWidget *control);
void setControlText(QWidget *control, const QString &text);

} // namespace zui
