// The ini reader: any bytes read as a file, every section and key read back, then one
// edit and the saved form read again. What is written must read back, and saving must
// lose nothing that was read.
#include <QStringList>

#include "platform/codepage.h"
#include "platform/inifile.h"
#include "support.h"

namespace {

struct Entry {
    QString section, key, value;
    int integer;
};

// Every entry as ReadSection, ReadString and ReadInteger give it.
std::vector<Entry> Contents(const IniFile& ini) {
    std::vector<Entry> out;
    for (const QString& section : ini.Sections()) {
        FUZZ_CHECK(ini.SectionExists(section));
        for (const QString& key : ini.ReadSection(section)) {
            FUZZ_CHECK(ini.ValueExists(section, key), "%s / %s", qPrintable(section),
                       qPrintable(key));
            out.push_back({section, key, ini.ReadString(section, key, QStringLiteral("\x01")),
                           ini.ReadInteger(section, key, -12345)});
        }
    }
    return out;
}

bool SameContents(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].section != b[i].section || a[i].key != b[i].key || a[i].value != b[i].value ||
            a[i].integer != b[i].integer)
            return false;
    }
    return true;
}

// True for a name from a file that callers could also write. The reader takes a key such
// as "[x" (no "]" follows), but no caller writes one: the registry stand-in escapes "[",
// "]", "=" and ";" in its names because such names do not survive a rewrite.
bool WritableName(const QString& name) {
    for (const QChar c : name)
        if (c == u'[' || c == u']' || c == u'=' || c == u';') return false;
    return true;
}

// A name the callers would write: letters and digits only, never empty.
QString Name(fuzz::Input& in) {
    const int length = 1 + in.Byte() % 6;
    QString name;
    for (int i = 0; i < length; ++i) name += QChar(u'a' + in.Byte() % 26);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const QString section = Name(in), key = Name(in);
    const QByteArray bytes = in.Rest();

    IniFile ini = IniFile::FromBytes(bytes);
    const std::vector<Entry> read = Contents(ini);

    // Saving and reading again gives the same entries.
    const QByteArray saved = ini.ToBytes();
    const IniFile again = IniFile::FromBytes(saved);
    FUZZ_CHECK(SameContents(read, Contents(again)), "save changed the entries");
    FUZZ_CHECK(again.ToBytes() == saved, "second save differs");

    // One edit, chosen by the first byte, on a name taken from the file or a new one.
    QString s = section, k = key;
    if ((mode & 1) && !read.empty()) {
        const Entry& e = read[size_t(mode >> 1) % read.size()];
        if (WritableName(e.section) && WritableName(e.key)) s = e.section, k = e.key;
    }
    // The value: a part of the input, in the code page or as UTF-8.
    const QByteArray raw = bytes.left(mode >> 2);
    const QString value = (mode & 2) ? QString::fromUtf8(raw) : FromAnsi(raw);
    switch ((mode >> 6) & 3) {
        case 0:
        case 1: {
            ini.WriteString(s, k, value);
            QString expected = value;
            expected.replace(u'\r', u' ').replace(u'\n', u' ');
            FUZZ_CHECK(ini.ReadString(s, k, {}) == expected,
                       "[%s] %s: written value reads differently", fuzz::Printable(s).constData(),
                       fuzz::Printable(k).constData());
            const IniFile back = IniFile::FromBytes(ini.ToBytes());
            FUZZ_CHECK(back.ReadString(s, k, {}) == expected,
                       "[%s] %s: saved value reads differently", fuzz::Printable(s).constData(),
                       fuzz::Printable(k).constData());
            FUZZ_CHECK(SameContents(Contents(ini), Contents(back)), "save lost an entry");
            break;
        }
        case 2:
        case 3: {
            // A later repeat of the key or section counts again once the file is read
            // anew, so only the saved form itself must be stable.
            if (mode & 0x40)
                ini.EraseSection(s);
            else
                ini.DeleteKey(s, k);
            const QByteArray edited = ini.ToBytes();
            FUZZ_CHECK(IniFile::FromBytes(edited).ToBytes() == edited, "edited save not stable");
            break;
        }
    }
    return 0;
}
