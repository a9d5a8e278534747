#pragma once
// The two versions the data-safety writer alternates between: caption lists long enough
// that writing one takes a while, so a kill often lands in the middle of a write.
#include <QStringList>

#include "platform/inifile.h"
#include "project/projectstate.h"
#include "project/settings.h"

inline QStringList DataSafetyCaptions(int version) {
    QStringList captions;
    for (int i = 0; i < 20000; ++i)
        captions << QStringLiteral("%1 caption number %2 of the data-safety test")
                        .arg(version ? QStringLiteral("New") : QStringLiteral("Old"))
                        .arg(i);
    return captions;
}

// Writes version `version` of a project file (project) or of the settings file, as the
// program saves them.
inline void WriteDataSafetyVersion(bool project, const QString& path, int version) {
    ProjectState state;
    state.SetCaptionList(DataSafetyCaptions(version));
    if (project) {
        state.WriteProjectFile(path);
    } else {
        IniFile ini(path);
        WriteSettings(state, ini, AppSettings{});
        ini.UpdateFile();
    }
}
