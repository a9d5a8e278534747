/*
 * Keeps an ini file as its decoded text plus a list of records pointing into it, so that untouched
 * lines can be written back as they were read. Parsing cuts the text into blocks, one per section
 * header, and fills two indexes: section name to blocks, and key name to line within a block.
 * Reads go through these indexes with folded names. Writes put new text into a separate list and
 * redirect the record to it, and whatever removes or inserts a line or block must keep the indexes
 * in step. Saving walks the blocks in order and encodes the whole result at once.
 */
#include "platform/inifile.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <functional>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/strtoint.h"

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Strips spaces and tabs only, unlike QString::trimmed(), which also removes other white space.
// The result is a view into the caller's text, and text of blanks alone gives an empty view.
QStringView TrimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.sliced(begin, end - begin);
}

// The form in which names are compared.
QString Fold(QStringView name) {
    return TrimBlanks(name).toString().toCaseFolded();
}

}  // namespace

bool IniFile::SameName(QStringView a, QStringView b) {
    return Fold(a) == Fold(b);
}

namespace {

// The section name of a line "[name]...", or a null view when the line is no header.
QStringView HeaderName(QStringView line) {
    qsizetype first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] != u'[') return {};
    // The first "]" closes the name and what follows it is ignored: "[ Misc ] x" gives "Misc".
    // Without a "]" the line is no header and may still be read as an entry.
    const qsizetype close = line.indexOf(u']', first + 1);
    if (close < 0) return {};
    const QStringView name = TrimBlanks(line.sliced(first + 1, close - first - 1));
    // Parse() tells a header from other lines by isNull(), so an empty name has to be a non-null
    // view.
    return name.isEmpty() ? QStringView(u"") : name;  // "[]" is a section with no name
}

void AppendEncoded(QByteArray& out, QStringView text, bool ansi) {
    if (text.isEmpty()) return;
    if (ansi) {
        AppendAnsi(out, text);
    } else {
        out.append(text.toUtf8());
    }
}

// Appends `text`, which may span several lines, ending each line with CR LF.
void AppendLines(QByteArray& out, QStringView text, bool ansi) {
    const qsizetype n = text.size();
    qsizetype runStart = 0;
    // A record may hold a run of lines with their original breaks, so each CR LF, CR or LF inside
    // is replaced: "a\n\nb" comes out as three lines, the middle one empty.
    for (qsizetype i = 0; i < n;) {
        if (!IsLineBreak(text[i])) {
            ++i;
            continue;
        }
        AppendEncoded(out, text.sliced(runStart, i - runStart), ansi);
        out.append("\r\n");
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        ++i;
        runStart = i;
    }
    // A record never includes the break after its last line, so that one is added here. An empty
    // record thus gives one empty line.
    AppendEncoded(out, text.sliced(runStart), ansi);
    out.append("\r\n");
}

}  // namespace

// Content from disk takes the same path as content from memory. Records hold offsets, not
// pointers, so they stay valid when the parsed object is assigned to this one.
IniFile::IniFile(const QString& path) {
    QByteArray bytes;
    ReadRegularFile(path, kMaxFileBytes, &bytes);
    *this = FromBytes(bytes, path);
}

IniFile IniFile::FromBytes(const QByteArray& bytes, const QString& path) {
    IniFile file;
    file.path_ = path;
    if (bytes.startsWith(kUtf8Bom)) {
        // A mark before text that is not UTF-8 (an editor that added it to a Windows-1252
        // file) must not cost the accented characters: such text is read as Windows-1252.
        const QByteArrayView rest = QByteArrayView(bytes).sliced(3);
        // Stateless makes a sequence cut off at the end of the data count as an error instead of
        // being held back for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() returns a proxy that converts only when it is assigned to a string, so
        // hasError() means something only after this line.
        const QString text = utf8.decode(rest);
        file.source_ = utf8.hasError() ? FromAnsi(rest.toByteArray()) : text;
    } else {
        file.source_ = FromAnsi(bytes);
    }
    file.Parse();
    return file;
}

QStringView IniFile::View(const Line& line) const {
    // Undoes the numbering of NewLine(): start -1 is index 0, start -3 is index 2.
    if (line.start < 0) return written_[-1 - line.start];
    return QStringView(source_).sliced(line.start, line.length);
}

IniFile::Line IniFile::NewLine(const QString& text, qsizetype equals) {
    written_.push_back(text);
    // Uses the size after the push, so the first written line gets -1 and no written line can be
    // mistaken for offset 0 of the source. The length stays 0, as View() takes the whole string.
    return Line{-qsizetype(written_.size()), 0, equals};
}

void IniFile::SetText(Line& line, const QString& text) {
    // A line from the file gets a slot in `written_` on its first change, and later changes reuse
    // that slot. `equals` is carried over, so the new text must have its "=" at the same position.
    if (line.start < 0) {
        written_[-1 - line.start] = text;
    } else {
        line = NewLine(text, line.equals);
    }
}

void IniFile::Parse() {
    blocks_.clear();
    sections_.clear();
    written_.clear();
    blocks_.emplace_back();  // the lines before the first section

    // Adds a line that is not an entry of a section; it joins the plain text right
    // before it, so that a run of such lines costs one record.
    auto addPlain = [](Block& block, qsizetype start, qsizetype length) {
        // Only a plain record from the source can grow. Since Parse() records every line in order,
        // the new line directly follows it, and the longer span takes in the break between them.
        if (!block.lines.empty()) {
            Line& last = block.lines.back();
            if (last.start >= 0 && last.equals < 0) {
                last.length = start + length - last.start;
                return;
            }
        }
        block.lines.push_back(Line{start, length, -1});
    };

    const QChar* text = source_.constData();
    const qsizetype n = source_.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && !IsLineBreak(text[end])) ++end;
        const QStringView line(text + pos, end - pos);

        qsizetype first = 0;
        while (first < line.size() && IsBlank(line[first])) ++first;
        const QChar lead = first < line.size() ? line[first] : QChar();
        // Fetched anew for each line, because adding a block can move the vector's storage and
        // invalidate an older pointer.
        Block* block = &blocks_.back();
        const QStringView name = lead == u'[' ? HeaderName(line) : QStringView();

        if (!name.isNull()) {
            // A repeated section is a block of its own that reads as part of the first.
            sections_[name.toString().toCaseFolded()].append(qsizetype(blocks_.size()));
            // The index stored just above is the block count before this call, which is the
            // position the new block takes.
            Block& added = blocks_.emplace_back();
            added.live = true;
            added.header = Line{pos, end - pos, -1};
        } else {
            // Comments and lines before the first section never become entries. An unclosed header
            // can: "[x=1" gives the key "[x".
            const qsizetype equals = lead == u';' || !block->live ? -1 : line.indexOf(u'=');
            QString folded;
            if (equals >= 0) folded = Fold(line.first(equals));
            // An empty key or a repeat within the block becomes plain text, so of "a=1" and "A=2"
            // only the first is found, yet both are saved.
            if (!folded.isEmpty() && !block->keys.contains(folded)) {
                // The index is the line count before the push below, so these two statements must
                // stay in this order.
                block->keys.insert(std::move(folded), qsizetype(block->lines.size()));
                block->lines.push_back(Line{pos, end - pos, equals});
            } else {
                addPlain(*block, pos, end - pos);
            }
        }

        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
        pos = end < n ? end + 1 : end;
    }
}

// Rebuilds the map from the headers after blocks have moved. Walking upwards keeps each name's
// list in file order, on which finding the first match depends.
void IniFile::IndexSections() {
    sections_.clear();
    for (qsizetype i = 0; i < qsizetype(blocks_.size()); ++i) {
        if (blocks_[i].live) {
            sections_[HeaderName(View(blocks_[i].header)).toString().toCaseFolded()].append(i);
        }
    }
}

void IniFile::IndexKeys(Block& block) const {
    block.keys.clear();
    for (qsizetype i = 0; i < qsizetype(block.lines.size()); ++i) {
        const Line& line = block.lines[i];
        // Repeated keys were stored with `equals` -1, so they stay out of the index here as well.
        if (line.equals >= 0) block.keys.insert(Fold(View(line).first(line.equals)), i);
    }
}

const IniFile::Block* IniFile::FindBlock(const QString& section) const {
    const auto it = sections_.constFind(Fold(section));
    return it == sections_.cend() || it->isEmpty() ? nullptr : &blocks_[it->first()];
}

bool IniFile::Locate(const QString& foldedSection, const QString& foldedKey, qsizetype& block,
                     qsizetype& line) const {
    const auto it = sections_.constFind(foldedSection);
    if (it == sections_.cend()) return false;
    for (const qsizetype b : *it) {
        // The first block holding the key wins. With two [A] sections, a key found only in the
        // second is still found; on failure the output arguments are left untouched.
        const qsizetype l = blocks_[b].keys.value(foldedKey, -1);
        if (l >= 0) {
            block = b;
            line = l;
            return true;
        }
    }
    return false;
}

const IniFile::Line* IniFile::FindLine(const QString& section, const QString& key) const {
    qsizetype b, l;
    return Locate(Fold(section), Fold(key), b, l) ? &blocks_[b].lines[l] : nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Line* line = FindLine(section, key);
    if (!line) return defaultValue;
    // Blanks after the "=" belong to the value, so "a = b" gives " b". An entry "a=" gives an
    // empty string, not the default.
    return View(*line).sliced(line->equals + 1).toString();
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const Line* line = FindLine(section, key);
    if (!line) return defaultValue;
    int32_t value;
    const QString text = TrimBlanks(View(*line).sliced(line->equals + 1)).toString();
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // The default travels as 1 or 0, so it also comes back when the value is no integer.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString& section) const {
    return FindBlock(section);
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return FindLine(section, key);
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    // Keys are unique within a block, but several blocks can share the section name, so repeats
    // between them are dropped here.
    QSet<QString> seen;
    const auto it = sections_.constFind(Fold(section));
    if (it == sections_.cend()) return keys;
    for (const qsizetype b : *it) {
        for (const Line& line : blocks_[b].lines) {
            if (line.equals < 0) continue;
            const QString name = TrimBlanks(View(line).first(line.equals)).toString();
            if (!seen.contains(name.toCaseFolded())) {
                seen.insert(name.toCaseFolded());
                keys.append(name);
            }
        }
    }
    return keys;
}

QStringList IniFile::Sections() const {
    // Each name once, spelled as its first section is.
    QStringList names;
    // Goes through the blocks, not `sections_`, because a QHash has no file order and holds only
    // the folded spelling.
    QSet<QString> seen;
    for (const Block& block : blocks_) {
        if (!block.live) continue;
        const QString name = HeaderName(View(block.header)).toString();
        if (seen.contains(name.toCaseFolded())) continue;
        seen.insert(name.toCaseFolded());
        names.append(name);
    }
    return names;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString keyName = TrimBlanks(key).toString();
    if (keyName.isEmpty()) return;  // a line "=value" would not read back as an entry
    QString clean = value;
    // Each break character becomes one blank, so a CR LF pair leaves two.
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    const QString foldedSection = Fold(section);
    const QString foldedKey = keyName.toCaseFolded();
    qsizetype foundBlock, foundLine;
    if (Locate(foldedSection, foldedKey, foundBlock, foundLine)) {
        // The key keeps its spelling: everything up to and including the "=" stays.
        Line& line = blocks_[foundBlock].lines[foundLine];
        // The text up to the "=" is copied before SetText() changes the record, and its length is
        // unchanged, so `equals` remains right.
        SetText(line, View(line).first(line.equals + 1).toString() + clean);
        return;
    }
    const auto sectionIt = sections_.constFind(foldedSection);
    const qsizetype blockIndex = sectionIt == sections_.cend() ? -1 : sectionIt->first();
    if (blockIndex < 0) {
        Block block;
        block.live = true;
        block.header = NewLine(u'[' + TrimBlanks(section).toString() + u']', -1);
        block.lines.push_back(NewLine(keyName + u'=' + clean, keyName.size()));
        block.keys.insert(foldedKey, 0);
        // As in Parse(), the index is taken before the block is added.
        sections_[foldedSection].append(qsizetype(blocks_.size()));
        blocks_.push_back(std::move(block));
        return;
    }

    // A new key goes into the first section of that name.
    Block& block = blocks_[blockIndex];

    // After the last entry; only plain text follows it, so no entry changes its index.
    qsizetype insertAt = qsizetype(block.lines.size());
    while (insertAt > 0 && block.lines[insertAt - 1].equals < 0) --insertAt;
    // With two entries followed by a comment, the insert position is 2, ahead of the comment. A
    // section without entries gets the key directly below its header.
    const Line line = NewLine(keyName + u'=' + clean, keyName.size());
    block.lines.insert(block.lines.begin() + insertAt, line);
    block.keys.insert(foldedKey, insertAt);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::EraseSection(const QString& section) {
    const auto it = sections_.constFind(Fold(section));
    if (it == sections_.cend()) return;
    // Works on a copy from the highest index down, so that erasing one block does not shift those
    // still to be erased. Every section of that name goes, and the map is rebuilt because later
    // blocks have moved up.
    QList<qsizetype> indexes = *it;
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    for (const qsizetype index : indexes) blocks_.erase(blocks_.begin() + index);
    IndexSections();
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    qsizetype blockIndex, lineIndex;
    if (!Locate(Fold(section), Fold(key), blockIndex, lineIndex)) return;
    Block& block = blocks_[blockIndex];
    block.lines.erase(block.lines.begin() + lineIndex);
    // Lines after the erased one moved up by one, so their stored indexes must be renewed. If
    // another section of the same name holds the key, that entry is found from now on.
    IndexKeys(block);
}

QByteArray IniFile::ToBytes() const {
    // The encoding applies to the whole file, so all headers and lines are checked before the
    // first byte is written. One character outside Windows-1252 switches everything to UTF-8.
    bool ansi = true;
    for (const Block& block : blocks_) {
        if (block.live && !FitsAnsiView(View(block.header))) ansi = false;
        for (const Line& line : block.lines) {
            if (!ansi) break;
            if (!FitsAnsiView(View(line))) ansi = false;
        }
        if (!ansi) break;
    }

    QByteArray out;
    // The extra eighth leaves room for line breaks that grow from one byte to two; 8000 characters
    // reserve 9064 bytes. It is only an estimate, and the array grows if UTF-8 needs more.
    out.reserve(source_.size() + source_.size() / 8 + 64);
    if (!ansi) out.append(kUtf8Bom);
    for (const Block& block : blocks_) {
        if (block.live) AppendLines(out, View(block.header), ansi);
        for (const Line& line : block.lines) AppendLines(out, View(line), ansi);
    }
    return out;
}

void IniFile::UpdateFile() const {
    const QString message = QStringLiteral("Unable to write to %1").arg(path_);
    if (!ReplaceFileContents(path_, ToBytes(), ReplacingFile::Sync::Yes))
        throw BrevinError(message);
}
