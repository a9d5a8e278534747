#pragma once
// Importing the settings of version 4, which kept them in the per-user registry under the
// key "Brevin", one subkey per settings section, every value a string.

#include "project/projectstate.h"
#include "project/settings.h"

class Registry;

// Reads the values of "Brevin\<section>" as the settings file's keys of the same names.
// A value of another type than a string throws "Invalid data type for '<name>'".
class RegistryKeySource : public KeySource {
  public:
    explicit RegistryKeySource(const Registry& registry) : registry_(registry) {}
    std::optional<QString> Value(const QString& section, const QString& key) const override;

  private:
    const Registry& registry_;
};

// Imports the window place, split1, TempPath, the whole project and the language name. A
// missing value takes its start-up default, except the window's 668 x 458. LastImageFile
// and LastSaveFolder are emptied and the anti-alias quality takes effect at once. The
// title and project file name stay; the project counts as modified afterwards. Errors
// (an unreadable colour, a value of the wrong type) end the import with what was read so
// far applied.
void ImportVersion4(ProjectState& state, const Registry& registry, AppSettings& app);
