/*
 * Builds the help through Qt and swaps the program path only where it directly follows "Usage: "
 * at the start.
 */
#include "platform/helptext.h"

#include <QCoreApplication>

QString HelpTextNamed(const QCommandLineParser& parser, const QString& name) {
    QString text = parser.helpText();
    const QString self = QCoreApplication::arguments().value(0);
    const QString usage = QStringLiteral("Usage: ");
    if (!self.isEmpty() && text.startsWith(usage + self))
        text.replace(usage.size(), self.size(), name);
    return text;
}
