#pragma once
// The two versions the data-safety writer alternates between: caption lists long enough
// that writing one takes a while, so a kill often lands in the middle of a write.
#include <QStringList>

inline QStringList DataSafetyCaptions(int version) {
    QStringList captions;
    for (int i = 0; i < 20000; ++i)
        captions << QStringLiteral("%1 caption number %2 of the data-safety test")
                        .arg(version ? QStringLiteral("New") : QStringLiteral("Old"))
                        .arg(i);
    return captions;
}
