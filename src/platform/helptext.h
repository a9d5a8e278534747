#pragma once
// The --help text of a program, as the user runs it.

#include <QCommandLineParser>
#include <QString>

// The parser's help with `name` where Qt puts the path the program was started by.
QString HelpTextNamed(const QCommandLineParser& parser, const QString& name);
