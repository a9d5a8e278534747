/*
 * Parses INI text into records that point into the unchanged source, answers lookups through a key
 * map per section, and saves the records with CR LF line ends. Records in lines_ are not moved or
 * taken out, because headers, keys and anchors refer to them by index: a deletion only marks its
 * record, and new keys of an existing section wait in that section's own list until ToBytes merges
 * them in. Loading runs from bytes through FromBytes to Parse; edits stay in memory until
 * UpdateFile.
 */
#include "platform/inifile.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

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

QStringView TrimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.sliced(begin, end - begin);
}

// The form in which names are compared.
QString Fold(QStringView name) {
    // Outer blanks and case do not count: " Width " and "WIDTH" are one name. The section index
    // and the key maps hold names in this form, so a lookup must fold first.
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
    const qsizetype close = line.indexOf(u']', first + 1);
    if (close < 0) return {};
    const QStringView name = TrimBlanks(line.sliced(first + 1, close - first - 1));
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
    // The text after the last break is a line even when empty: a record of "a" and CR LF stands
    // for "a" and a blank line, and both are written.
    AppendEncoded(out, text.sliced(runStart), ansi);
    out.append("\r\n");
}

}  // namespace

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
        // Stateless makes a sequence cut off at the end count as an error instead of being held
        // for a next call, so a file ending in a lone 0xC3 is read as Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(rest);
        file.source_ = utf8.hasError() ? FromAnsi(rest.toByteArray()) : text;
    } else {
        // Without the mark the bytes are read as Windows-1252 even if they would be valid UTF-8,
        // which is why ToBytes puts the mark on UTF-8 output.
        file.source_ = FromAnsi(bytes);
    }
    file.Parse();
    return file;
}

// A start below zero marks text held in written_: -1 is its first string, -3 its third. The view
// borrows that text or source_, so it must not be used after the text has changed.
QStringView IniFile::View(const Line& line) const {
    if (line.start < 0) return written_[-1 - line.start];
    return QStringView(source_).sliced(line.start, line.length);
}

IniFile::Line IniFile::NewLine(const QString& text, qsizetype equals) {
    written_.push_back(text);
    return Line{-qsizetype(written_.size()), 0, equals};
}

// A line of the source gets its own string on the first change and reuses it afterwards. The
// position of "=" is kept, so the new text must have it at the same place.
void IniFile::SetText(Line& line, const QString& text) {
    if (line.start < 0) {
        written_[-1 - line.start] = text;
    } else {
        line = NewLine(text, line.equals);
    }
}

IniFile::Section& IniFile::AddSection(const QString& folded) {
    if (Section* found = FindSection(folded)) return *found;
    sectionIndex_.insert(folded, qsizetype(sections_.size()));
    return sections_.emplace_back();
}

const IniFile::Section* IniFile::FindSection(const QString& folded) const {
    const auto it = sectionIndex_.constFind(folded);
    return it == sectionIndex_.cend() ? nullptr : &sections_[*it];
}

IniFile::Section* IniFile::FindSection(const QString& folded) {
    return const_cast<Section*>(std::as_const(*this).FindSection(folded));
}

// A key's ref is an index into lines_ when zero or above, otherwise into the section's added
// lines: -1 is the first of them, -2 the second.
const IniFile::Line& IniFile::LineOf(const Section& section, qsizetype ref) const {
    return ref >= 0 ? lines_[ref] : section.added[-1 - ref];
}

IniFile::Line& IniFile::LineOf(Section& section, qsizetype ref) {
    return ref >= 0 ? lines_[ref] : section.added[-1 - ref];
}

// Visits the lines after `header` up to the next kHeader record. A removed header no longer stops
// the walk, which works because EraseSection marks the lines under it as removed too.
template <typename Fn>
void IniFile::ForEachLine(qsizetype header, Fn&& fn) const {
    const qsizetype n = qsizetype(lines_.size());
    for (qsizetype i = header + 1; i < n && lines_[i].equals != kHeader; ++i) fn(i);
}

void IniFile::Parse() {
    lines_.clear();
    sections_.clear();
    sectionIndex_.clear();
    written_.clear();

    // Adds a line that is no entry; it joins the text right before it, so that a run of
    // such lines costs one record.
    auto addPlain = [this](qsizetype start, qsizetype length) {
        if (!lines_.empty() && lines_.back().equals == kPlain) {
            // The new length also spans the line break in between: a record at 10 of length 5,
            // joined by a line at 17 of length 3, gets length 10.
            lines_.back().length = start + length - lines_.back().start;
            return;
        }
        lines_.push_back(Line{start, length, kPlain});
    };

    Section* section = nullptr;  // the one being read; none before the first header
    qsizetype header = -1;       // its header line
    QSet<QString> hidden;        // its keys that an earlier section of the name holds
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
        const QStringView name = lead == u'[' ? HeaderName(line) : QStringView();

        if (!name.isNull()) {
            // A repeated section adds its keys to the first one of its name.
            section = &AddSection(name.toString().toCaseFolded());
            header = qsizetype(lines_.size());
            section->headers.push_back(header);
            lines_.push_back(Line{pos, end - pos, kHeader});
            if (!hidden.isEmpty()) hidden.clear();
        } else {
            // Comments and lines before the first header hold no entry. A line that opens with "["
            // but has no "]" gets here as well and can be an entry if it has a "=".
            const qsizetype equals = lead == u';' || !section ? -1 : line.indexOf(u'=');
            QString folded;
            if (equals >= 0) folded = Fold(line.first(equals));
            // The key's line so far, if any (only lines of the file are read yet).
            const qsizetype held = folded.isEmpty() ? -1 : section->keys.value(folded, -1);
            // The first line of a key wins. With x=1 in one [A], then x=2 and x=3 in a second [A],
            // x=1 is the entry, x=2 becomes kHidden as the first x of a later section, and x=3 is
            // plain text. A key repeated within the section that holds its entry is plain text
            // too.
            if (!folded.isEmpty() && held < 0) {
                section->keys.insert(std::move(folded), qsizetype(lines_.size()));
                lines_.push_back(Line{pos, end - pos, equals});
            } else if (!folded.isEmpty() && held < header && !hidden.contains(folded)) {
                hidden.insert(std::move(folded));
                lines_.push_back(Line{pos, end - pos, kHidden});
            } else {
                addPlain(pos, end - pos);
            }
        }

        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
        pos = end < n ? end + 1 : end;
    }
}

const IniFile::Line* IniFile::FindLine(const QString& section, const QString& key) const {
    const Section* found = FindSection(Fold(section));
    if (!found) return nullptr;
    const auto it = found->keys.constFind(Fold(key));
    return it == found->keys.cend() ? nullptr : &LineOf(*found, *it);
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Line* line = FindLine(section, key);
    if (!line) return defaultValue;
    // The value is taken as it stands after the "=", blanks included; ReadInteger trims it.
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
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString& section) const {
    return FindSection(Fold(section));
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return FindLine(section, key);
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    const Section* found = FindSection(Fold(section));
    if (!found) return keys;
    // Each key has one entry line; the other lines of its name are text.
    const auto add = [&](const Line& line) {
        if (line.equals >= 0) keys.append(TrimBlanks(View(line).first(line.equals)).toString());
    };
    // Written keys are listed right after their anchor line, the place ToBytes gives them. The
    // anchor can be the header itself, hence the call before the walk, or a removed line, which
    // the walk still visits.
    const auto addWritten = [&](qsizetype i) {
        if (i == found->anchor)
            for (const Line& line : found->added) add(line);
    };
    for (const qsizetype header : found->headers) {
        addWritten(header);
        ForEachLine(header, [&](qsizetype i) {
            add(lines_[i]);
            addWritten(i);
        });
    }
    return keys;
}

QStringList IniFile::Sections() const {
    // Each name once, spelled as its first section is.
    QStringList names;
    for (const Section& section : sections_) {
        if (!section.headers.empty())
            names.append(HeaderName(View(lines_[section.headers.front()])).toString());
    }
    return names;
}

qsizetype IniFile::LastEntry(const Section& section) const {
    const qsizetype header = section.headers.front();
    qsizetype last = header;
    if (section.anchor < 0) {
        ForEachLine(header, [&](qsizetype i) {
            if (lines_[i].equals >= 0) last = i;
        });
        return last;
    }
    // No entry of the first section follows the anchor; it and the ones before it may
    // have been deleted since it was found.
    last = section.anchor;
    while (last > header && lines_[last].equals < 0) --last;
    return last;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString keyName = TrimBlanks(key).toString();
    if (keyName.isEmpty()) return;  // a line "=value" would not read back as an entry
    QString clean = value;
    // A line break would split the value into two lines on the next read; CR LF becomes two
    // blanks.
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    const QString foldedSection = Fold(section);
    const QString foldedKey = keyName.toCaseFolded();
    Section* found = FindSection(foldedSection);
    if (!found) {
        // A new section goes to the end of lines_, where it shifts no index. Each index is taken
        // before the push that fills it.
        Section& added = AddSection(foldedSection);
        added.headers.push_back(qsizetype(lines_.size()));
        lines_.push_back(NewLine(u'[' + TrimBlanks(section).toString() + u']', kHeader));
        added.keys.insert(foldedKey, qsizetype(lines_.size()));
        lines_.push_back(NewLine(keyName + u'=' + clean, keyName.size()));
        return;
    }
    if (const auto it = found->keys.constFind(foldedKey); it != found->keys.cend()) {
        // The key keeps its spelling: everything up to and including the "=" stays.
        Line& line = LineOf(*found, *it);
        // With " Width =10" and the value 25, the first eight characters stay and the line becomes
        // " Width =25".
        SetText(line, View(line).first(line.equals + 1).toString() + clean);
        return;
    }
    // A new key goes right after the last entry of the first section of that name.
    if (found->added.empty()) found->anchor = LastEntry(*found);
    // Inserted into lines_, the line would shift indexes held elsewhere, so it goes into added.
    // The ref is made before the push: the first new key gets -1, the second -2.
    found->keys.insert(foldedKey, -1 - qsizetype(found->added.size()));
    found->added.push_back(NewLine(keyName + u'=' + clean, keyName.size()));
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::EraseSection(const QString& section) {
    const QString folded = Fold(section);
    Section* found = FindSection(folded);
    if (!found) return;
    for (const qsizetype header : found->headers) {
        // Header and lines must be marked together: a walk from the section before no longer stops
        // at this header and would take up lines left unmarked.
        lines_[header].equals = kRemoved;
        ForEachLine(header, [&](qsizetype i) { lines_[i].equals = kRemoved; });
    }
    *found = Section();
    sectionIndex_.remove(folded);
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    Section* found = FindSection(Fold(section));
    if (!found) return;
    const auto it = found->keys.find(Fold(key));
    if (it == found->keys.end()) return;
    const qsizetype ref = *it;
    found->keys.erase(it);
    if (ref >= 0) {
        lines_[ref].equals = kRemoved;
        // The key's first hidden line in a later section takes over, so a deleted key can still
        // have a value: once x=1 is gone, x=2 from the second [A] is read.
        RevealHidden(*found, Fold(key), ref);
        return;
    }
    // Refs behind the erased line move up by one: with a, b and c at -1, -2 and -3, deleting b
    // turns c into -2. There is no hidden line to reveal, as a key goes into added only when no
    // line of it is left.
    found->added.erase(found->added.begin() + (-1 - ref));
    for (qsizetype& other : found->keys)
        if (other < ref) ++other;  // a written key after the deleted one
}

void IniFile::RevealHidden(Section& section, const QString& foldedKey, qsizetype after) {
    // Headers are appended in line order, so they are sorted, and the search starts at the first
    // section behind the deleted line.
    const auto later = std::upper_bound(section.headers.cbegin(), section.headers.cend(), after);
    const qsizetype n = qsizetype(lines_.size());
    for (auto header = later; header != section.headers.cend(); ++header) {
        for (qsizetype i = *header + 1; i < n && lines_[i].equals != kHeader; ++i) {
            Line& line = lines_[i];
            if (line.equals != kHidden) continue;
            const QStringView text = View(line);
            // kHidden took the place of the position of "=", so it is looked up again; Parse hides
            // only lines that have one.
            const qsizetype equals = text.indexOf(u'=');
            if (Fold(text.first(equals)) != foldedKey) continue;
            line.equals = equals;
            section.keys.insert(foldedKey, i);
            return;
        }
    }
}

QByteArray IniFile::ToBytes() const {
    // The written keys of each section, by the line they follow.
    std::vector<std::pair<qsizetype, const Section*>> written;
    for (const Section& section : sections_)
        if (!section.added.empty()) written.emplace_back(section.anchor, &section);
    std::sort(written.begin(), written.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // One character outside Windows-1252 switches the whole file to UTF-8, and this must be known
    // before the first byte because the mark goes in front. Removed lines do not count, so
    // deleting the only such line brings the file back to Windows-1252.
    bool ansi = true;
    for (const Line& line : lines_) {
        if (line.equals != kRemoved && !FitsAnsiView(View(line))) {
            ansi = false;
            break;
        }
    }
    for (const auto& [anchor, section] : written) {
        for (const Line& line : section->added)
            if (ansi && !FitsAnsiView(View(line))) ansi = false;
    }

    QByteArray out;
    out.reserve(source_.size() + source_.size() / 8 + 64);
    if (!ansi) out.append(kUtf8Bom);
    auto next = written.cbegin();
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        if (lines_[i].equals != kRemoved) AppendLines(out, View(lines_[i]), ansi);
        // Runs for a removed line too: written keys keep their place when the entry they follow
        // has been deleted.
        for (; next != written.cend() && next->first == i; ++next)
            for (const Line& line : next->second->added) AppendLines(out, View(line), ansi);
    }
    return out;
}

void IniFile::UpdateFile() const {
    const QString message = QStringLiteral("Unable to write to %1").arg(path_);
    // A failed replacement is thrown, not returned; the edits stay in this object.
    if (!ReplaceFileContents(path_, ToBytes(), ReplacingFile::Sync::Yes))
        throw BrevinError(message);
}
