// The caption list of "morecaptions": any value decodes; a list of at least one caption
// encodes to a value that decodes to the same list, also through a project file (captions
// hold no line breaks: the editor keeps one caption per line).
#include <QStringList>

#include "platform/codepage.h"
#include "platform/inifile.h"
#include "project/projectstate.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = FromAnsi(bytes);

    // Any value decodes to at least one caption, and decoding is stable under re-encoding.
    const QStringList decoded = ProjectState::DecodeCaptions(text);
    FUZZ_CHECK(!decoded.isEmpty());
    FUZZ_CHECK(ProjectState::DecodeCaptions(ProjectState::EncodeCaptions(decoded)) == decoded,
               "decode(encode(decode(v))) != decode(v)");

    // The input as a list: captions separated by line breaks, as the editor holds them.
    QString lines = text;
    lines.replace(u'\r', u'\n');
    const QStringList captions = lines.split(u'\n');
    const QString encoded = ProjectState::EncodeCaptions(captions);
    FUZZ_CHECK(ProjectState::DecodeCaptions(encoded) == captions, "round trip changed the list");

    IniFile ini;
    ini.WriteString(QStringLiteral("text"), QStringLiteral("morecaptions"), encoded);
    const IniFile back = IniFile::FromBytes(ini.ToBytes());
    FUZZ_CHECK(ProjectState::DecodeCaptions(back.ReadString(
                   QStringLiteral("text"), QStringLiteral("morecaptions"), {})) == captions,
               "the project file changed the list");
    return 0;
}
