#pragma once
// Profile (ini) files: the project files, the settings file and the language files.
//
// A file is a list of text lines. "[name]" starts a section; "key=value" is an entry of
// the section above it; a line whose first non-blank character is ";" is a comment.
// Section and key names compare without regard to case and without the blanks around
// them. A value is everything after the first "=", untrimmed and of any length. Sections
// of one name read as one section holding the keys of all of them. When a key occurs
// twice in it, the first one counts; the later ones are kept as plain text, like comments
// and malformed lines.
//
// Reading: a file that starts with the UTF-8 byte-order mark is UTF-8, any other file is
// Windows-1252. Lines may end with CR LF, LF or CR.
//
// Writing changes the lines in memory until UpdateFile() saves them. Writing a key that
// exists replaces its value in place; a new key goes right after the last entry of the
// first section of its name; a new section goes at the end of the file. Every other line is kept as
// it was. UpdateFile() ends every line with CR LF and writes Windows-1252 when every character fits
// it, otherwise UTF-8 with a byte-order mark, so no text is lost.
//
// Memory and time grow with the file's size alone, however often a section or a key is
// repeated: a line costs a few machine words, and a lookup does not depend on the size
// of the file.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <deque>
#include <vector>

class IniFile {
  public:
    // An empty file with no path.
    IniFile() = default;
    // Reads the file at `path`; a missing or unreadable file, one that is not a regular
    // file (a FIFO, a device) or one larger than kMaxFileBytes reads as an empty file.
    explicit IniFile(const QString& path);
    // Projects, settings and language files are kilobytes; nothing of this kind is larger.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;
    // A file with the given content, saved to `path` by UpdateFile().
    static IniFile FromBytes(const QByteArray& bytes, const QString& path = {});

    const QString& Path() const { return path_; }

    // Whether two section or key names name the same one, as this class compares them:
    // without the blanks around them and without regard to case.
    static bool SameName(QStringView a, QStringView b);

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // The value without its surrounding blanks as an integer (see TryStrToInt); a missing
    // key or any other text gives `defaultValue`.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer as above; non-zero is true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Key names of a section as the file spells them, in file order.
    QStringList ReadSection(const QString& section) const;
    // Section names as the file spells them, in file order.
    QStringList Sections() const;

    // Line breaks in `value` would split the line; they are written as blanks. A key
    // name that is empty after trimming is not written (it would not read back).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Removes every section of that name: the headers and all their lines.
    void EraseSection(const QString& section);
    // Removes the key's line (the first one, as for reading). The key's first line in a
    // later section of that name, if any, counts from then on.
    void DeleteKey(const QString& section, const QString& key);

    // The file content as UpdateFile() writes it.
    QByteArray ToBytes() const;
    // Saves the file atomically (temporary file in the same folder renamed over the old
    // one). Throws BrevinError("Unable to write to <path>") on failure.
    void UpdateFile() const;

  private:
    // One or more whole lines, either read from the file (a part of `source_`) or
    // written (one of `written_`).
    struct Line {
        qsizetype start = 0;        // >= 0: offset in `source_`; < 0: -1 - index in `written_`
        qsizetype length = 0;       // in `source_`
        qsizetype equals = kPlain;  // an entry: position of its "="; other lines: a kind below
    };
    static constexpr qsizetype kPlain = -1;    // text: comments, repeated keys, other lines
    static constexpr qsizetype kHeader = -2;   // "[name]"
    static constexpr qsizetype kRemoved = -3;  // erased or deleted; not written
    // The first line of a key in a later section of the name than the one that holds
    // the key: text until that key's line is deleted (DeleteKey).
    static constexpr qsizetype kHidden = -4;
    // Every section of one name. A key names its line as an index in `lines_` (>= 0) or
    // as -1 - index in `added`.
    struct Section {
        std::vector<qsizetype> headers;  // indexes in `lines_`, in file order
        QHash<QString, qsizetype> keys;  // folded key name -> its line
        // Keys written that the file did not hold. They follow the line `anchor`: the
        // last entry of the first section of the name when the first of them was added.
        std::vector<Line> added;
        qsizetype anchor = -1;
    };

    void Parse();
    QStringView View(const Line& line) const;
    Line NewLine(const QString& text, qsizetype equals);
    void SetText(Line& line, const QString& text);
    Section& AddSection(const QString& folded);
    const Section* FindSection(const QString& folded) const;
    Section* FindSection(const QString& folded);
    const Line& LineOf(const Section& section, qsizetype ref) const;
    Line& LineOf(Section& section, qsizetype ref);
    const Line* FindLine(const QString& section, const QString& key) const;
    // The line after which a new key goes while the section has no written keys: the
    // last entry left in the first section of the name, or its header.
    qsizetype LastEntry(const Section& section) const;
    // After the key's line at `after` is deleted: its first line in the next section of
    // the name that has one counts.
    void RevealHidden(Section& section, const QString& foldedKey, qsizetype after);
    // The lines of the section that starts with the header at `header`, not the header.
    template <typename Fn>
    void ForEachLine(qsizetype header, Fn&& fn) const;

    QString path_;
    QString source_;
    std::vector<QString> written_;
    std::deque<Line> lines_;  // every line, in file order; adding lines moves none
    // Sections in the order in which their names first occur; an erased one stays empty.
    std::deque<Section> sections_;
    QHash<QString, qsizetype> sectionIndex_;  // folded section name -> index in `sections_`
};
