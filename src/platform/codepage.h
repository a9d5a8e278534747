#pragma once
// Windows-1252, the program's 8-bit code page. Project, settings and language files are
// kept in it whenever their text fits.
//
// Decoding maps every byte to one character: the five bytes that 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081, U+008D, U+008F, U+0090 and U+009D, so
// that decoding and encoding again gives back every byte unchanged.

#include <QByteArray>
#include <QString>
#include <QStringView>

// Text to 1252 bytes. A character with no 1252 byte becomes '?' (a surrogate pair, one
// character outside the basic plane, becomes a single '?').
QByteArray ToAnsi(const QString& text);
// 1252 bytes to text.
QString FromAnsi(const QByteArray& bytes);
// True when every character of `text` has a 1252 byte.
bool FitsAnsi(const QString& text);

// The same on string views, for callers that convert parts of a larger text.
void AppendAnsi(QByteArray& out, QStringView text);
bool FitsAnsiView(QStringView text);

// Single characters and bytes.
bool FitsAnsiChar(char16_t c);
char16_t AnsiByteToChar(unsigned char byte);
