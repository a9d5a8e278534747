// A program that does nothing but save: it writes a project file or the settings file
// over and over, alternating between two versions, until it is killed. The data-safety
// test kills it at random moments and checks what it left behind.
//
// usage: datasafety_writer project|settings PATH
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "datasafety_versions.h"
#include "platform/error.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: datasafety_writer project|settings PATH\n");
        return 2;
    }
    const bool project = args[1] == QLatin1String("project");
    const QString path = args[2];
    try {
        for (int round = 0;; ++round) {
            WriteDataSafetyVersion(project, path, round % 2);
            // Tells the test that at least one file was written.
            if (round == 0) std::fputs("written\n", stdout), std::fflush(stdout);
        }
    } catch (const BrevinError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
