/*
 * Presents the registry as a KeySource, so that ReadSettings fills the project directly and the
 * application settings through a local copy, handed over when the import ends.
 */
#include "project/v4import.h"

#include "platform/registry.h"

std::optional<QString> RegistryKeySource::Value(const QString& section, const QString& key) const {
    const QString path = QStringLiteral("Brevin\\") + section;
    if (!registry_.ValueExists(path, key)) return std::nullopt;
    return registry_.ReadString(path, key);
}

void ImportVersion4(ProjectState& state, const Registry& registry, AppSettings& app) {
    AppSettings imported;
    imported.width = 668;
    imported.height = 458;
    // Declared after imported and before the read: the destructor also runs when ReadSettings
    // throws, while imported still exists.
    struct Finish {
        ProjectState& state;
        AppSettings& app;
        AppSettings& imported;
        ~Finish() {
            app = imported;
            state.SetModified(true);
        }
    } finish{state, app, imported};
    ReadSettings(state, RegistryKeySource(registry), imported);
    TZandel& b = state.Button();
    b.LastImageFile.clear();
    b.LastSaveFolder.clear();
    state.ApplyAntiAlias();
}
