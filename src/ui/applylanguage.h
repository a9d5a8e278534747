#pragma once
// Applying a language file to windows, and writing a window's texts as a language file
// section.
//
// A window's section (such as "MainForm") holds "Caption" for the window title and, for
// each component the window owns, keys made of the component's object name and
// ".Caption", ".Hint", ".lines[i]" or ".items[i]" (i decimal, from 0). The components
// are the window's named descendants in creation order (actions and menus included),
// without other windows and what they hold, without Qt's own parts (names beginning
// with "qt_") and without the radio buttons a TRadioGroup makes for its items.
//
//   Caption     button and label text, group box and radio group title, action text,
//               menu title, the tab text of a tab page
//   Hint        the status tip, and the tool tip (also of a radio group's item buttons)
//   lines[i]    line i of a plain or rich text editor
//   items[i]    item i of a radio group or of a combo box (not of a font combo box)

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class IniFile;
class QWidget;

// Applies section `section` of `file` to `window`:
//  - "Caption" and the ".Caption", ".Hint" and ".items[i]" keys count when their value
//    is not empty; the text set is the value trimmed (a value of blanks only therefore
//    empties a hint, while "Name.Hint=" leaves it as it is);
//  - a ".lines[i]" value replaces line i as it stands, empty or not, unless it is the
//    marker "fsdef" (which is also what a missing key reads as);
//  - a combo box keeps its selected index;
//  - keys for components, lines or items that do not exist are ignored; no list grows.
void ApplyLanguage(QWidget* window, const QString& section, const IniFile& file);
// Gives every component of the window with a status tip that text as its tool tip (a
// radio group's item buttons the group's), as applying a language file's hints does.
void ShowHintsAsToolTips(QWidget* window);
// The same for each (window, section) pair in turn.
void ApplyLanguage(const QList<QPair<QWidget*, QString>>& windows, const IniFile& file);

// The section `section` for `window` as a language file holds it: the header, the
// window title as "Caption", then per component in order its caption and hint, every
// line of a text editor and every item. Texts other than lines are written trimmed, as
// applying trims them, and left out when that leaves nothing; so applying a dump to the
// window and dumping again gives the same section. Lines are separated by "\n" (a
// language file ends them with CR LF); a line break inside a text is written as a blank,
// as the file cannot hold it. `leaveOut` names keys, and components (all their
// keys), to leave out without regard to case: texts the program fills in at run time,
// which a language file must not overwrite.
QString DumpLanguageSection(QWidget* window, const QString& section,
                            const QStringList& leaveOut = {});
