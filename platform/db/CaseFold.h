#pragma once

#include <QString>
#include <QStringView>

namespace zdb {

// Unicode full case folding: the form in which two texts that differ only in
// letter case are equal ("MÜLLER" and "Müller", "STRASSE" and "Straße").
// The one comparison behind every look-up that ignores letter case.
QString foldCase(QStringView text);

// True when the two texts are equal after full case folding.
bool equalIgnoringCase(QStringView a, QStringView b);

} // namespace zdb
