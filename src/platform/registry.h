#pragma once
// The per-user registry key "Brevin": a small typed key/value store kept in one file.
//
// Keys form a tree; a key path names its parts from the top, separated by "\", as in
// "Brevin\Files". A leading "\" and empty parts are ignored, and parts compare without
// regard to case, so "\brevin\MRU Items" and "Brevin\mru items" are one key. The empty
// path is the root: it always exists and cannot be deleted. Value names compare without
// case too.
//
// A value is a string, a 32-bit integer or a block of bytes and keeps its type: reading a
// value as a string that was written as an integer fails with "Invalid data type for
// '<name>'", as the registry does.
//
// The file is an ini file with a section per key (named by the key's path) and an entry
// per value, the value's text led by its type: "s:" a string, in which "\", CR and LF
// are written as "\\", "\r" and "\n"; "i:" an integer in decimal; "b:" bytes in
// hexadecimal. Characters of key and value names that the ini syntax would take for
// something else are written as "%" and two hexadecimal digits, and an empty value name
// as a lone "%". An entry of another form reads as missing and is kept as it is.
//
// Writing changes the values in memory only; Save() writes the file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/inifile.h"

class Registry {
  public:
    enum class ValueType { None, String, Integer, Binary };

    // $XDG_CONFIG_HOME (~/.config when unset or empty) + "/Tolvane/Brevin/registry.ini".
    static QString DefaultPath();

    // Reads the file; a missing or unreadable file is an empty registry.
    explicit Registry(const QString& file = DefaultPath());

    const QString& Path() const { return ini_.Path(); }

    // A key exists when it was created, holds values or has subkeys.
    bool KeyExists(const QString& key) const;
    // Creates the key (and so every key above it) when it does not exist.
    void CreateKey(const QString& key);
    // Removes the key with its values and all its subkeys.
    void DeleteKey(const QString& key);

    // Names of the key's values in the order they were first written; empty for a
    // missing key.
    QStringList ValueNames(const QString& key) const;
    bool ValueExists(const QString& key, const QString& name) const;
    ValueType TypeOf(const QString& key, const QString& name) const;

    // A missing key or value gives `defaultValue`; a value of another type throws
    // BrevinError("Invalid data type for '<name>'").
    QString ReadString(const QString& key, const QString& name,
                       const QString& defaultValue = {}) const;
    int ReadInteger(const QString& key, const QString& name, int defaultValue = 0) const;
    QByteArray ReadBinary(const QString& key, const QString& name,
                          const QByteArray& defaultValue = {}) const;

    // Each write creates the key when needed and replaces a value of any type.
    void WriteString(const QString& key, const QString& name, const QString& value);
    void WriteInteger(const QString& key, const QString& name, int value);
    void WriteBinary(const QString& key, const QString& name, const QByteArray& value);
    void DeleteValue(const QString& key, const QString& name);

    // Writes the file atomically, creating its folder when missing. Throws
    // BrevinError("Unable to write to <path>") on failure.
    void Save() const;

  private:
    struct Value {
        ValueType type = ValueType::None;
        QString text;  // after the type prefix
    };
    Value Find(const QString& key, const QString& name) const;
    void Write(const QString& key, const QString& name, const QString& text);

    IniFile ini_;
};
