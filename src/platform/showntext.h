#pragma once
// Text from outside (project values, captions, file names, language files) shown to the
// user: on a terminal a control character would be obeyed (ESC and CSI sequences retitle
// the terminal, move the cursor or fake lines), in a box it is invisible. Messages built
// from such text pass through ShownAsText before they are printed or shown.

#include <QString>
#include <QStringView>

// The text with every control character written as an escape: C0 characters but the
// line feed and the tab, DEL and the C1 characters (CSI, U+009B, among them) become
// "\xHH"; everything else stays as it is, so text without controls is unchanged and
// the result shown again stays the same.
QString ShownAsText(QStringView text);
