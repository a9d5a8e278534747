/*
 * Lists the style files of given folders and renders the picture shown for one. GalleryStyleOf
 * splits a file name into group and name, ListGalleryStyles sorts the results by the place of the
 * group in kGalleryGroups, and GalleryThumbnail renders a loaded project through the exporter's
 * own helpers. Reading the project from the file is left to the caller.
 */
#include "project/gallery.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

#include "export/formats.h"
#include "export/writers.h"
#include "project/projectstate.h"
#include "project/saveall.h"
#include "renderer/buttonrenderer.h"

namespace {

qsizetype GroupIndex(const QString& group) {
    const auto* end = std::end(kGalleryGroups);
    const auto* found = std::find_if(std::begin(kGalleryGroups), end,
                                     [&](const char* g) { return group == QLatin1String(g); });
    return found == end ? std::size(kGalleryGroups) - 1 : found - std::begin(kGalleryGroups);
}

}  // namespace

GalleryStyle GalleryStyleOf(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName();
    const qsizetype dash = base.indexOf(u'-');
    const QString first = (dash < 0 ? base : base.left(dash)).toLower();
    const qsizetype index = GroupIndex(first);
    // The last index stands both for an unknown word and for a real "other", so the word is
    // compared again. "other-red" becomes "red", while "sea-red" keeps its first word and becomes
    // "sea red".
    const bool known = index < qsizetype(std::size(kGalleryGroups)) - 1 ||
                       first == QLatin1String(kGalleryGroups[index]);
    QString name = known && dash >= 0 ? base.mid(dash + 1) : base;
    name.replace(u'-', u' ');
    // "pill-" has nothing after its dash and falls back to the whole base name.
    if (name.isEmpty()) name = base;
    return {path, QLatin1String(kGalleryGroups[index]), name};
}

std::vector<GalleryStyle> ListGalleryStyles(const QStringList& folders) {
    std::vector<GalleryStyle> styles;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (folder.isEmpty() || !dir.exists()) continue;
        const QFileInfoList files =
            dir.entryInfoList({QStringLiteral("*.btn")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) styles.push_back(GalleryStyleOf(file.filePath()));
    }
    // Stable, so equal names keep the order in which the folders were given.
    std::stable_sort(styles.begin(), styles.end(),
                     [](const GalleryStyle& a, const GalleryStyle& b) {
                         const qsizetype ga = GroupIndex(a.group), gb = GroupIndex(b.group);
                         if (ga != gb) return ga < gb;
                         return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                     });
    return styles;
}

QImage GalleryThumbnail(const ProjectState& project) {
    // As WritePlan renders a caption's normal file: the margins of every state the export
    // draws, so the button sits where the exported image has it.
    const StateStyles styles = StateStyles::Of(project);
    // A copy, so that forcing PNG leaves the project's own export format alone.
    ExportOptions options = project.Export();
    options.format = ImageFormat::Png;
    const StateLayout layout = LayoutOf(project, options);
    const ButtonStyle& style = styles[ButtonState::Normal];
    RenderOptions render;
    render.alphaKey = AlphaKeyOf(style, options);
    render.margins = ImageMarginsOf(styles, layout.states);
    render.withAlpha = render.margins.has_value();
    render.scale = 1;
    const QStringList captions = project.Captions();
    // A project without captions is drawn with an empty one.
    const QString caption = captions.isEmpty() ? QString() : captions.first();
    ButtonRenderer renderer;
    return EncodedPicture(renderer.Render(style, caption, render), FormatOf(options.format),
                          render.alphaKey.has_value(), render.margins.has_value(),
                          TransparentColorOf(style, options.transColor));
}
