#pragma once
// Pieces the main window's command files share.

#include <QString>
#include <QStringList>

namespace mainform {

inline const QString kTitle = QStringLiteral("Brevin");
inline const QString kProjectSaveFilter =
    QStringLiteral("project files (*.btn)|*.btn|all files (*.*)|*.*");
inline const QString kProjectOpenFilter =
    QStringLiteral("project files (*.btn)|*.btn|neobook button (*.beo)|*.beo|all files (*.*)|*.*");
inline const QString kPictureFilter = QStringLiteral(
    "graphic files (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|(bmp files *.bmp)|*.bmp|"
    "(jpeg files *.jpg *.jpeg|*.jpg;*.jpeg|(png files *.png)|*.png");

// "description|patterns|..." as the entries of a Qt file dialog: the patterns go in
// parentheses after the description unless the description already ends with them.
inline QStringList QtFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        const QString& description = parts[i];
        out << (description.endsWith(QStringLiteral("(") + patterns + u')')
                    ? description
                    : description + QStringLiteral(" (") + patterns + u')');
    }
    return out;
}

// Everything up to and including the last separator.
inline QString FolderPart(const QString& path) {
    return path.left(path.lastIndexOf(u'/') + 1);
}
inline QString NamePart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace mainform
