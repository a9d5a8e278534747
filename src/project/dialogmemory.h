#pragma once
// The dialog memory: for each file dialog, the folder, file name and filter index the
// user chose last, kept as string values in the registry key "Brevin\Files".
//
// Each Store function saves the registry file at once, so a choice survives even when
// the program does not end normally; it throws the error of Registry::Save(). Each Read
// function throws BrevinError("Invalid data type for '<name>'") when the value exists
// with a type other than a string.

#include <QString>

class Registry;

// The key that holds the values; the settings import of version 4 reads its "Files"
// section from the same key.
inline constexpr char kDialogMemoryKey[] = "Brevin\\Files";

// Value names: "s" a save dialog or "l" a load dialog; "LOP" the folder, "FI" the filter
// index, "LFN" the file name; then the purpose.
namespace DialogValue {
// save project as
inline constexpr char sLOPproj[] = "sLOPproj";
inline constexpr char sFIproj[] = "sFIproj";
inline constexpr char sLFNproj[] = "sLFNproj";  // written, never read
// load project
inline constexpr char lLOPproj[] = "lLOPproj";
inline constexpr char lFIproj[] = "lFIproj";
inline constexpr char lLFNproj[] = "lLFNproj";
// save one button image
inline constexpr char sLOPpng[] = "sLOPpng";
inline constexpr char sFIpng[] = "sFIpng";
inline constexpr char sLFNpng[] = "sLFNpng";
// load face texture
inline constexpr char lLOPlbmp[] = "lLOPlbmp";
inline constexpr char lFIlbmp[] = "lFIlbmp";
inline constexpr char lLFNlbmp[] = "lLFNlbmp";
// load text texture
inline constexpr char lLOPllbmp[] = "lLOPllbmp";
inline constexpr char lFIllbmp[] = "lFIllbmp";
inline constexpr char lLFNllbmp[] = "lLFNllbmp";
}  // namespace DialogValue

// The three values of one dialog.
struct DialogValues {
    const char* folder;
    const char* filterIndex;
    const char* fileName;
};
inline constexpr DialogValues kSaveProjectDialog{DialogValue::sLOPproj, DialogValue::sFIproj,
                                                 DialogValue::sLFNproj};
inline constexpr DialogValues kLoadProjectDialog{DialogValue::lLOPproj, DialogValue::lFIproj,
                                                 DialogValue::lLFNproj};
inline constexpr DialogValues kSaveImageDialog{DialogValue::sLOPpng, DialogValue::sFIpng,
                                               DialogValue::sLFNpng};
inline constexpr DialogValues kFaceTextureDialog{DialogValue::lLOPlbmp, DialogValue::lFIlbmp,
                                                 DialogValue::lLFNlbmp};
inline constexpr DialogValues kTextTextureDialog{DialogValue::lLOPllbmp, DialogValue::lFIllbmp,
                                                 DialogValue::lLFNllbmp};

// What the user chose in a dialog: its folder, filter index and file name, stored as the
// three functions below store them, and the registry file saved once.
void StoreDialogChoice(Registry& registry, const DialogValues& dialog, const QString& path,
                       int filterIndex);

// Stores the folder part of `path`: everything up to and including its last "/" (empty
// when it has none). An empty path stores nothing.
void StoreDialogFolder(Registry& registry, const QString& path, const QString& name);
// Stores the name part of `path`: everything after its last "/". An empty path stores
// nothing.
void StoreDialogFileName(Registry& registry, const QString& path, const QString& name);
// Stores the index as decimal text; -1 (no choice) stores nothing.
void StoreDialogFilterIndex(Registry& registry, int index, const QString& name);

// The stored text, or an empty text when the key or the value is missing.
QString ReadDialogFolder(const Registry& registry, const QString& name);
QString ReadDialogFileName(const Registry& registry, const QString& name);
// The stored number, or 0 when the key or the value is missing or its text is no integer.
int ReadDialogFilterIndex(const Registry& registry, const QString& name);
