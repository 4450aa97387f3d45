#pragma once

#include <QString>

namespace ztext {

// The text without the blanks (' ') at its end: stored names and list
// entries often carry the padding of a fixed-width field, which must not
// make two equal values differ or show in a list.
QString withoutTrailingBlanks(const QString &text);

// The text with every line break a single line feed: the tables keep the
// lines of a value separated by CR LF, other sources by a lone CR, while the
// edit controls, painters and mail programs take LF.
QString withLineFeeds(QString text);

} // namespace ztext
