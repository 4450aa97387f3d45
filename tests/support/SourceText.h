#pragma once

#include <QString>

namespace ztest {

// What the source scans (a count beside a literal, a call by path) blank
// out of a C++ source before they look, line breaks kept so that a finding
// is told at its line. Literals and character constants are read past as
// the compiler reads them (an escaped quote, a line continued by a
// backslash).
enum class Blanked {
    Comments,                     // a comment may quote what the rule finds
    CommentsLiteralsAndDirectives // nor is a message or an #include taken
                                  // for a call; a resource's name (":/...")
                                  // stays, being no file
};

QString blankedSource(QString text, Blanked what);

} // namespace ztest
