#pragma once
// The gallery of ready styles: project files in the program's gallery folder and the
// user's own, grouped by the beginning of their file names ("pill-ocean.btn" is in the
// group "pill"), and the image a style shows there, rendered from its file as the
// exporter renders it.

#include <QImage>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

class ProjectState;

// The groups of the gallery in the order it shows them, by the file names' first word.
// A file whose first word is none of them is in the last group, "other".
inline constexpr const char* kGalleryGroups[] = {"flat", "glossy", "pill",  "rounded",
                                                 "tabs", "game",   "email", "other"};

// One style of the gallery: its file, its group (one of kGalleryGroups) and its name
// (the rest of the file name, words separated by blanks: "pill-deep-sea.btn" is "deep sea").
struct GalleryStyle {
    QString path, group, name;
};

// The group and the name of a gallery file by its file name.
GalleryStyle GalleryStyleOf(const QString& path);

// The ".btn" files of the folders (a folder that does not exist has none), by group in
// the order of kGalleryGroups, within a group by name, the earlier folder's first where
// two have one name.
std::vector<GalleryStyle> ListGalleryStyles(const QStringList& folders);

// The normal state's image of the project's first caption at scale 1, as brevin-render
// writes it as PNG: with the margins and alpha channel of its shape and shadows. Throws
// BrevinError where the render is refused.
QImage GalleryThumbnail(const ProjectState& project);
