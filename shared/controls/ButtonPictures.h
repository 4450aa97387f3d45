#pragma once

#include <QPixmap>

namespace zshared {

// The pictures of the forms' picture buttons, kept as the suite's
// resources (shared/resources/buttons): one look for the same command on
// every form of every program.
enum class ButtonPicture {
    Close,
    New,
    Delete,
    Save,
    Cancel,
    Print,
    Codes, // the code lists ("Add Codes")
    CreditCard,
};

QPixmap buttonPicture(ButtonPicture picture);

} // namespace zshared
