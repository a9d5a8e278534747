/*
 * Keeps typed values as prefixed text in an ini file held in memory. Key paths and value names are
 * first turned into section and entry names that the ini syntax can hold. Reads and type queries
 * meet in Find, which parses the stored text and reports a malformed one as None; the typed
 * readers then choose between the default, an exception and the converted value. The typed writers
 * add the prefix and meet in Write. Changes stay in ini_ until Save is called.
 */
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/error.h"

namespace {

constexpr QChar kSeparator = u'\\';
constexpr QChar kNameEscape = u'%';

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

int HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// A key or value name as it can stand in a section header or before the "=" of an entry:
// the characters the ini syntax gives a meaning, and blanks at either end (which it trims),
// become "%XX".
QString EncodeName(const QString& name) {
    // A real "%" is written as "%25", so the lone "%" can stand for the empty name without
    // clashing with it.
    if (name.isEmpty()) return QString(kNameEscape);
    QString out;
    out.reserve(name.size());
    const qsizetype last = name.size() - 1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool escaped = c == kNameEscape || c == u'=' || c == u'[' || c == u']' || c == u';' ||
                             c == u'\r' || c == u'\n' || (IsBlank(c) && (i == 0 || i == last));
        if (escaped) {
            out += kNameEscape;
            // Padding gives the two digits DecodeName expects: a tab at either end becomes "%09",
            // and "=" becomes "%3D".
            out += QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

QString DecodeName(const QString& text) {
    if (text == kNameEscape) return {};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Without two hexadecimal digits after it, a "%" is kept as it stands, so "50%" decodes to
        // itself.
        if (text[i] == kNameEscape && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += QChar(char16_t(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The section that holds a key's values.
QString SectionOf(const QString& key) {
    QStringList parts = key.split(kSeparator, Qt::SkipEmptyParts);
    for (QString& part : parts) part = EncodeName(part);
    return parts.join(kSeparator);
}

// True when `section` is the key `folded` (a case-folded section name) or lies below it.
bool IsAtOrBelow(const QString& section, const QString& folded) {
    const QString name = section.toCaseFolded();
    // The separator test keeps siblings apart: for "brevin", "Brevin\Files" matches but "Brevin2"
    // does not. The size test comes first to keep the index in range.
    return name == folded || (name.size() > folded.size() && name.startsWith(folded) &&
                              name[folded.size()] == kSeparator);
}

QString EscapeString(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Doubling "\" keeps a backslash followed by n distinct from a line feed: C:\new is stored
        // as C:\\new.
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else {
            out += c;
        }
    }
    return out;
}

// A "\" before any other character, or at the end, is taken literally.
QString UnescapeString(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'\\' || next == u'n' || next == u'r') {
                out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
                // Both characters are consumed together, so "\\n" gives a backslash and an n;
                // otherwise its second "\" would start a line feed.
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool IsHexBytes(QStringView text) {
    // QByteArray::fromHex skips characters that are not digits, so bad text is refused here before
    // it can turn into other bytes. Empty text passes as a block of no bytes.
    if (text.size() % 2 != 0) return false;
    for (const QChar c : text) {
        if (HexDigit(c) < 0) return false;
    }
    return true;
}

[[noreturn]] void ThrowInvalidType(const QString& name) {
    throw BrevinError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

}  // namespace

QString Registry::DefaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tolvane/Brevin/registry.ini");
}

Registry::Registry(const QString& file) : ini_(file) {}

Registry::Value Registry::Find(const QString& key, const QString& name) const {
    const QString section = SectionOf(key);
    const QString entry = EncodeName(name);
    if (!ini_.ValueExists(section, entry)) return {};
    const QString raw = ini_.ReadString(section, entry, {});
    // The clamp keeps the slice in range for an entry shorter than a prefix. The view points into
    // `raw`, which must outlive it.
    const QStringView text = QStringView(raw).sliced(qMin<qsizetype>(2, raw.size()));
    if (raw.startsWith(u"s:")) return {ValueType::String, UnescapeString(text)};
    if (raw.startsWith(u"i:")) {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        // The number is stored again in plain form, "+7" as "7". One beyond 32 bits, such as
        // "i:3000000000", leaves `ok` false and ends as None.
        if (ok) return {ValueType::Integer, QString::number(value)};
    } else if (raw.startsWith(u"b:")) {
        if (IsHexBytes(text)) return {ValueType::Binary, text.toString()};
    }
    return {};
}

void Registry::Write(const QString& key, const QString& name, const QString& text) {
    ini_.WriteString(SectionOf(key), EncodeName(name), text);
}

bool Registry::KeyExists(const QString& key) const {
    const QString section = SectionOf(key);
    if (section.isEmpty()) return true;
    const QString folded = section.toCaseFolded();
    const QStringList sections = ini_.Sections();
    // A key needs no section of its own: "Brevin\Files" alone makes "Brevin" exist.
    return std::any_of(sections.begin(), sections.end(),
                       [&](const QString& s) { return IsAtOrBelow(s, folded); });
}

void Registry::CreateKey(const QString& key) {
    const QString section = SectionOf(key);
    // Asks for the section itself, not KeyExists: a key known only through its subkeys still gets
    // its own header and so outlives them.
    if (section.isEmpty() || ini_.SectionExists(section)) return;
    // The ini file adds a section with its first entry; the header stays without it.
    const QString placeholder(kNameEscape);
    // The section is new at this point, so the placeholder cannot overwrite a value with an empty
    // name.
    ini_.WriteString(section, placeholder, {});
    ini_.DeleteKey(section, placeholder);
}

void Registry::DeleteKey(const QString& key) {
    const QString section = SectionOf(key);
    if (section.isEmpty()) return;
    const QString folded = section.toCaseFolded();
    for (const QString& s : ini_.Sections()) {
        if (IsAtOrBelow(s, folded)) ini_.EraseSection(s);
    }
}

QStringList Registry::ValueNames(const QString& key) const {
    QStringList names;
    for (const QString& entry : ini_.ReadSection(SectionOf(key))) {
        // For example, "%41" decodes to "A", but Find then looks for an entry spelled "A", not
        // "%41".
        const QString name = DecodeName(entry);
        // An entry spelled in another form than the one written may decode to a name
        // that looks it up elsewhere; only names that lead back to a value count.
        if (Find(key, name).type != ValueType::None) names.append(name);
    }
    return names;
}

bool Registry::ValueExists(const QString& key, const QString& name) const {
    return Find(key, name).type != ValueType::None;
}

Registry::ValueType Registry::TypeOf(const QString& key, const QString& name) const {
    return Find(key, name).type;
}

QString Registry::ReadString(const QString& key, const QString& name,
                             const QString& defaultValue) const {
    const Value value = Find(key, name);
    // The default covers only a missing or malformed entry; a well-formed value of another type
    // throws even when a default is given.
    if (value.type == ValueType::None) return defaultValue;
    if (value.type != ValueType::String) ThrowInvalidType(name);
    return value.text;
}

int Registry::ReadInteger(const QString& key, const QString& name, int defaultValue) const {
    const Value value = Find(key, name);
    if (value.type == ValueType::None) return defaultValue;
    if (value.type != ValueType::Integer) ThrowInvalidType(name);
    // Cannot fail, as Find has already parsed this text and written it out again.
    return value.text.toInt();
}

QByteArray Registry::ReadBinary(const QString& key, const QString& name,
                                const QByteArray& defaultValue) const {
    const Value value = Find(key, name);
    if (value.type == ValueType::None) return defaultValue;
    if (value.type != ValueType::Binary) ThrowInvalidType(name);
    return QByteArray::fromHex(value.text.toLatin1());
}

void Registry::WriteString(const QString& key, const QString& name, const QString& value) {
    // The prefix makes an empty string "s:", which Find tells apart from a missing value.
    Write(key, name, QStringLiteral("s:") + EscapeString(value));
}

void Registry::WriteInteger(const QString& key, const QString& name, int value) {
    Write(key, name, QStringLiteral("i:") + QString::number(value));
}

void Registry::WriteBinary(const QString& key, const QString& name, const QByteArray& value) {
    // Two digits per byte give the even length IsHexBytes demands: bytes 10 and 255 become
    // "b:0aff".
    Write(key, name, QStringLiteral("b:") + QString::fromLatin1(value.toHex()));
}

void Registry::DeleteValue(const QString& key, const QString& name) {
    ini_.DeleteKey(SectionOf(key), EncodeName(name));
}

void Registry::Save() const {
    // The folder has to be there before the file is written; mkpath also creates missing parents
    // and accepts an existing folder.
    QDir().mkpath(QFileInfo(ini_.Path()).absolutePath());
    ini_.UpdateFile();
}
