#pragma once
// Message lookup: every message box, question and run-time label text is obtained by
// key from the active language file, with the built-in English text as fallback.

#include <QString>
#include <memory>

#include "lang/messages.h"
#include "platform/inifile.h"

// Makes `file` the active language file, shared by all windows; nullptr releases it.
void SetActiveLanguageFile(std::shared_ptr<const IniFile> file);
std::shared_ptr<const IniFile> ActiveLanguageFile();

// The text for `key` in section "Misc" of the active language file, or `english` when
// no file is active or the entry is missing or empty. A value holding "|" gives one line
// per "|"-separated piece, joined with CR LF: a piece that begins with a double quote
// runs to the next double quote followed by "|" or the end, quotes dropped, and a "|"
// at the very end gives a last line of one blank.
QString LangMessage(const QString& key, const QString& english);
QString LangMessage(const LangText& text);
// As LangMessage, from another section of the language file.
QString LangSectionText(const QString& section, const QString& key, const QString& english);
