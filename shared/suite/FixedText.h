#pragma once

#include <QString>

namespace zshared {

// Texts that the programs share in fixed-width fields of a byte layout (the
// shared block, the flag file): 8-bit text in the offices' code page (see
// platform/text/AnsiText.h), ended by a NUL byte.

// The text up to the first NUL (or the whole field when it has none).
QString readFixedText(const char *field, int width);

// Stores the text with its terminating NUL and touches nothing behind it.
// A text longer than the field is cut so that it and its terminator fit; it
// never runs into the next field. Returns false when the text had to be cut.
bool writeFixedText(char *field, int width, const QString &text);

// True when the text fits a field of that width with its terminator and
// reads back unchanged (every character has its byte in the code page).
bool fitsFixedText(const QString &text, int width);

// Paths in such fields are stored as the file system holds their names
// (UTF-8 bytes, as QFile::encodeName gives them), ended by a NUL byte: a
// program that opens what it reads finds the file, whatever letters the
// folders' names have, and every program reads back the same path.
QString readFixedPath(const char *field, int width);
// Stores the path with its terminating NUL and touches nothing behind it. A
// path longer than the field is cut before the character that would not fit
// (never in the middle of one). Returns false when the path had to be cut.
bool writeFixedPath(char *field, int width, const QString &path);
// True when the path fits a field of that width with its terminator.
bool fitsFixedPath(const QString &path, int width);

} // namespace zshared
