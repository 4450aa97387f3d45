#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ztext {

// The 8-bit texts of the suite's byte layouts (profile files, the shared
// block, the change-flag file) are in the Windows "ANSI" code page 1252 the
// offices' files were always written in. These two functions convert between
// it and Qt's text; a character the code page cannot hold becomes '?', as
// the Windows conversion does.
QByteArray toAnsi(const QString &text);
QString fromAnsi(QByteArrayView bytes);

} // namespace ztext
