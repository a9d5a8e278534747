#pragma once
// Profile (ini) files: the project files, the settings file and the language files.
//
// A file is a list of text lines. "[name]" starts a section; "key=value" is an entry of
// the section above it; a line whose first non-blank character is ";" is a comment.
// Section and key names compare without regard to case and without the blanks around
// them. A value is everything after the first "=", untrimmed and of any length. When a
// section or a key occurs twice, the first one counts; the later ones are kept as plain
// text, like comments and malformed lines.
//
// Reading: a file that starts with the UTF-8 byte-order mark is UTF-8, any other file is
// Windows-1252. Lines may end with CR LF, LF or CR.
//
// Writing changes the lines in memory until UpdateFile() saves them. Writing a key that
// exists replaces its value in place; a new key goes right after the last entry of its
// section; a new section goes at the end of the file. Every other line is kept as it was.
// UpdateFile() ends every line with CR LF and writes Windows-1252 when every character
// fits it, otherwise UTF-8 with a byte-order mark, so no text is lost.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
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
    // Removes the section's header and all its lines. A repeated section of the same
    // name further down stays as it is (it counts again once the file is read anew).
    void EraseSection(const QString& section);
    // Removes the key's line (the first one, as for reading).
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
        qsizetype start = 0;    // >= 0: offset in `source_`; < 0: -1 - index in `written_`
        qsizetype length = 0;   // in `source_`
        qsizetype equals = -1;  // position of the "=" of an entry; -1 for other lines
    };
    // A section with its lines. A block that is not live (the lines before the first
    // section) has no header and holds only plain text.
    struct Block {
        bool live = false;
        Line header;
        std::vector<Line> lines;
        QHash<QString, qsizetype> keys;  // folded key name -> index in `lines`
    };

    void Parse();
    QStringView View(const Line& line) const;
    Line NewLine(const QString& text, qsizetype equals);
    void SetText(Line& line, const QString& text);
    void IndexSections();
    void IndexKeys(Block& block) const;
    const Block* FindBlock(const QString& section) const;
    const Line* FindLine(const QString& section, const QString& key) const;
    // The block and line index of a key in the sections of that name; false if none.
    bool Locate(const QString& foldedSection, const QString& foldedKey, qsizetype& block,
                qsizetype& line) const;

    QString path_;
    QString source_;
    std::vector<QString> written_;
    std::vector<Block> blocks_;
    // Folded section name -> indexes in `blocks_` of every section of that name, in file
    // order. Sections of one name read as one: a key is looked up in each in turn.
    QHash<QString, QList<qsizetype>> sections_;
};
