// The main window's "New from Gallery ...": a ready style becomes a new, unnamed project.

#include "project/settings.h"
#include "ui/galleryform.h"
#include "ui/mainform.h"
#include "ui_mainform.h"

TMainForm::Outcome TMainForm::NewFromGalleryClick() {
    if (RefusedWhileExporting()) return Outcome::Cancelled;
    TGalleryForm gallery(GalleryFolders(), this);
    if (gallery.exec() != QDialog::Accepted || !gallery.Chosen()) return Outcome::Cancelled;
    if (RefusedWhileExporting()) return Outcome::Cancelled;
    if (!AskToSaveChanges(true)) return Outcome::Cancelled;
    return LoadGalleryStyle(*gallery.Chosen());
}

TMainForm::Outcome TMainForm::LoadGalleryStyle(const QString& path) {
    // The file stays the gallery's, also when it was read only in part: saving asks for a
    // name of the user's.
    return ReadProjectIntoWindow(path, /*unnamed=*/true);
}
