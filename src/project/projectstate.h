#pragma once
// The project: the button style, the caption list, the export and naming options and the
// editor's choices, as one object without widgets. Its setters are the rules of the
// editor's controls (ranges, choice indexes, side effects), so the desktop program and
// brevin-render load a project file identically. The main window writes user edits
// through these setters and refreshes its controls from the getters.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "export/buttonpage.h"
#include "export/exportoptions.h"
#include "export/naming.h"
#include "renderer/zandel.h"

class IniFile;
class KeyReader;
struct ProjectKey;

// Where the keys of a project are read from: a project or settings file, or the registry
// of the previous version. Value() gives nullopt for a missing key; a source may throw for
// a value it cannot give as text.
class KeySource {
  public:
    virtual ~KeySource() = default;
    virtual std::optional<QString> Value(const QString& section, const QString& key) const = 0;
};

class IniKeySource : public KeySource {
  public:
    explicit IniKeySource(const IniFile& ini) : ini_(ini) {}
    std::optional<QString> Value(const QString& section, const QString& key) const override;

  private:
    const IniFile& ini_;
};

// How ReadKeys applies what it reads.
struct ReadOptions {
    bool settingsFile = false;    // keys the file lacks read as the settings file's fallbacks
    bool readLastFiles = true;    // files LSI and LSIS
    bool setSizeDirectly = true;  // the button takes the size unclamped, besides the boxes
    bool applyAntiAlias = true;   // false: the quality is only selected, not applied
};

// One key of a project with its value as text.
struct KeyValue {
    QString section, key, value;
};

// The overrides of a button state besides the normal one (buttonstates.h).
struct StateOverrides {
    bool use = false;
    // By key name "section.key", spelled as the key table spells it; the value as a project
    // file writes it. A value that does not read as its key's type is kept (and written
    // back) but ignored: the key follows the normal style.
    std::map<QString, QString> values;

    bool operator==(const StateOverrides&) const = default;
};

// What a style read from key values takes over from the normal style instead of reading
// it again: the images of the texture files the normal style names, and its anti-alias
// factor, which may have been set without the choice.
struct NormalLook {
    QString faceFile, textFile;
    QImage face, text;
    int sampling = 1;
};

class ProjectState : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* kNoProject = "[none]";
    static constexpr const char* kTitlePrefix = "Brevin 5.0 ";

    explicit ProjectState(QObject* parent = nullptr);
    ~ProjectState() override;

    TZandel& Button() { return *button_; }
    const TZandel& Button() const { return *button_; }

    // ---- editor values; each setter applies the control's rule and marks the project ----
    // Button position in the work area.
    void SetButtonLeft(int v);
    void SetButtonTop(int v);
    int Split1() const { return split1_; }
    void SetSplit1(int v);

    int WidthBox() const { return widthBox_; }  // 0..10000, shown by the size boxes
    int HeightBox() const { return heightBox_; }
    void SetWidthBox(int v);     // Breedte := value
    void SetHeightBox(int v);    // Hoogte := value
    void SetBorderWidth(int v);  // 0..1000
    void SetBevelWidth(int v);   // 0..1000
    int LeftMargin() const { return leftMargin_; }
    int RightMargin() const { return rightMargin_; }
    int TopMargin() const { return topMargin_; }
    void SetLeftMargin(int v);  // -1000..1000; resets the right margin to 0 first
    void SetRightMargin(int v);
    void SetTopMargin(int v);

    // Choice indexes: -1 selects nothing (the button keeps its value); an index past the
    // last item selects the last item.
    int HAlign() const { return hAlign_; }
    void SetHAlign(int index);  // left, center, right
    int VAlign() const { return vAlign_; }
    void SetVAlign(int index);  // top, center, bottom
    int ButUp() const { return butUp_; }
    void SetButUp(int index);  // up, down, flat, glossy up, glossy down
    int GlossIntens() const { return glossIntens_; }
    void SetGlossIntens(int v);  // 0..100 -> Fase

    // Colours. The canvas colour is the work area's and the button's CanvasColor.
    TColor CanvasColor() const { return canvasColor_; }
    void SetCanvasColor(TColor c);
    void SetFontColor(TColor c);
    void SetFaceColor(TColor c);
    void SetBevelUpperColor(TColor c);
    void SetBevelDownColor(TColor c);
    void SetBorderColor(TColor c);
    void SetShadowLowerColor(TColor c);
    void SetShadowUpperColor(TColor c);

    // Font.
    void SetFontName(const QString& name);
    void SetFontSize(int points);
    void SetFontCharset(int charset);  // taken modulo 256
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    // The font dialog's choice: the font's keys and its colour at once.
    void SetFont(const CaptionFont& font);
    int TextStyleIndex() const { return textStyle_; }
    void SetTextStyleIndex(int index);  // none, raised, recessed

    // Captions and text.
    const QStringList& Captions() const { return captions_; }
    // Replaces the list; the button shows the first caption.
    void SetCaptions(const QStringList& captions);
    // Replaces the list as the captions editor holds it; the button keeps its caption.
    void SetCaptionList(const QStringList& captions);
    // The link list ([web] links): line i is the URL the pages link caption line i to, as
    // written by the user; a missing or empty line links nothing ("#"). Kept as it is read,
    // also a URL that the pages refuse (SafeLink).
    const QStringList& Links() const { return links_; }
    void SetLinks(const QStringList& links);
    void SetWordwrap(bool on);
    const NamingOptions& Naming() const { return naming_; }
    void SetPrefix(const QString& prefix);
    void SetSuffix(const QString& suffix);
    void SetUseFix(bool on);
    void SetAlphaNumeric(bool on);
    void SetUseUserName(bool on);
    void SetUserName(const QString& name);

    // Gradients.
    bool UseGradientBox() const { return useGradientBox_; }
    void SetUseGradient(bool on);
    int GradKind() const { return gradKind_; }
    void SetGradKind(int index);  // 0..6 = TGradientStyle
    void SetGradientBegin(TColor c);
    void SetGradientEnd(TColor c);
    bool UseGradTextBox() const { return useGradTextBox_; }
    void SetUseGradText(bool on);
    int GradKindText() const { return gradKindText_; }
    void SetGradKindText(int index);  // horizontal, vertical, rectangle (-> 0, 1, 3)
    void SetGradientTextBegin(TColor c);
    void SetGradientTextEnd(TColor c);
    // Swaps only while the matching "use gradient" box is ticked; returns whether it did.
    bool SwapGradientColors();
    bool SwapGradientTextColors();

    // 3D text and shadow.
    int Style3D() const { return style3D_; }
    void SetStyle3D(int index);  // none, up, down
    void Set3DColor(TColor c);
    void Set3DDepth(int v);  // no limits
    void SetShadowColor(TColor c);
    int BlurIndex() const { return blurIndex_; }
    void SetBlurIndex(int index);  // 0..5; also -1, set on BlurRadius directly
    int ShadowX() const { return shadowX_; }
    int ShadowY() const { return shadowY_; }
    void SetShadowX(int v);  // -20..20
    void SetShadowY(int v);
    bool UseShadowBox() const { return useShadowBox_; }
    void SetUseShadow(bool on);

    // Transparency.
    bool UseTransparentBox() const { return useTransparent_; }
    void SetUseTransparent(bool on);
    int TransPercent() const { return transPercent_; }
    void SetTransPercent(int v);  // 0..100

    // Textures.
    bool TextureButtonBox() const { return textureButton_; }
    void SetTextureButton(bool on);
    int DisplayIndex() const { return displayIndex_; }
    void SetDisplayIndex(int index);  // position, stretch, tile
    int XPos() const { return xPos_; }
    int YPos() const { return yPos_; }
    void SetXPos(int v);  // -100000..100000
    void SetYPos(int v);
    bool ImageTransparentBox() const { return imageTransparent_; }
    void SetImageTransparent(bool on);
    bool TextureTextBox() const { return textureText_; }
    void SetTextureText(bool on);
    int BevelIntensityBar() const { return bevelIntensity_; }
    void SetBevelIntensity(int v);  // 0..200; reaches the button only with the face texture on
    // Takes the face's or the caption's texture away: its image and file, and its box.
    void RemoveTexture(bool face);
    // Loads a texture image into the face or text slot; a relative path is read from
    // TextureFolder() and kept as it is. A file that cannot be read is reported through
    // the warning handler and its name forgotten; an unknown extension is reported and its
    // name kept.
    void LoadFaceTexture(const QString& path);
    void LoadTextTexture(const QString& path);
    // The folder relative texture paths are read from: the project file's once one is read
    // (the current folder for a project read from standard input); empty, the current
    // folder.
    const QString& TextureFolder() const { return textureFolder_; }
    void SetTextureFolder(const QString& folder) { textureFolder_ = folder; }
    // The file a texture path of the project names: a relative one in TextureFolder().
    QString TexturePath(const QString& path) const;
    // Every texture file read since a project was last read (ReadProjectFile), whether its
    // image could be read or not: the normal style's and the ones of their own that the
    // hover and pressed states that are on name. Absolute paths, each once, in the order
    // they were read; a path that names no file is not among them.
    const QStringList& TextureFilesRead() const { return texturesRead_; }

    // Export options. The exporter sets the options of its command line directly; a change
    // of the document goes through the setters.
    ExportOptions& Export() { return export_; }
    const ExportOptions& Export() const { return export_; }
    void SetTransColor(int index);  // -1..5
    void SetJpegQuality(int v);     // 0..100
    void SetSaveAs(int index);      // a format index, -1 for none
    void SetAlphaEdges(bool on);
    void SetScales(ScaleSet scales);
    void SetWebpLossless(bool on);
    void SetWebpQuality(int v);  // 0..100
    void SetPngSmall(bool on);
    void SetAvifQuality(int v);  // 0..100, 100 lossless
    void SetAvifSpeed(int v);    // 0..10

    void SetSprite(bool on);
    void SetCss(bool on);
    void SetEmail(bool on);
    // The pages' base class (a CSS class name, see CssClassName) and fallback format ("png"
    // or "" for none).
    void SetCssClass(const QString& name);
    void SetFallback(const QString& format);
    // The window's choices that no file keeps.
    void SetGifReduction(int reduction);  // 0..4
    void SetPngLevel(int level);          // 0..9

    // The hover and pressed states (ButtonState::Normal has none).
    const StateOverrides& State(ButtonState state) const;
    // Switches a state on or off; switched on for the first time without overrides, it
    // gets its first ones (FirstStateOverrides).
    void SetStateUsed(ButtonState state, bool on);
    // Sets or (with nullopt) removes one override, by its name "section.key".
    void SetStateOverride(ButtonState state, const QString& key,
                          const std::optional<QString>& value);
    void SetStateOverrides(ButtonState state, const StateOverrides& overrides);
    // The states that are on, normal first, in the order of a sprite sheet.
    std::vector<ButtonState> StatesOn() const;

    // The state the style controls show and change; Normal while none is edited. While a
    // state is edited the button and the getters have its values of the style keys, and
    // after a change of any of them the state's overrides are the style keys whose value
    // differs from the normal one (those that do not read are kept). Files still get the
    // normal values (FileValue).
    ButtonState EditedState() const { return edit_ ? edit_->state : ButtonState::Normal; }
    // Reads the state's values of the style keys into the project, or with Normal ends the
    // editing: the style keys take their normal values back, every other key keeps what
    // was set meanwhile. Leaves the modified mark as it was.
    void EditState(ButtonState state);
    // While a state is edited: the key, named "section.key", takes its normal value back,
    // so the state follows the normal style there.
    void ResetStateKey(const QString& name);
    // The normal style's texture images and anti-alias factor: the button's, or while a
    // state is edited the ones it had before.
    NormalLook Normal() const;
    // The normal style values (StyleValuesOf): the project's, or while a state is edited the
    // ones it had before, with the keys a state does not override as they are now.
    StyleValues NormalValues() const;

    // The shape and the drop shadow of the whole button.
    void SetShapeRadius(int v);  // 0..1000
    // The corners rounded (ShapeCorner bits); bits beyond kAllCorners are dropped.
    void SetShapeCorners(unsigned corners);
    void SetShapePill(bool on);
    void SetShapeMatte(TColor c);
    void SetDropShadow(bool on);
    void SetDropShadowX(int v);  // -1000..1000
    void SetDropShadowY(int v);
    void SetDropShadowBlur(int v);    // 0..300
    void SetDropShadowSpread(int v);  // -300..300
    void SetDropShadowColor(TColor c);
    void SetDropShadowOpacity(int v);  // 0..100
    // The ring inside the outline (a focus ring): its width (0 = none) and colour.
    void SetRingWidth(int v);  // 0..100
    void SetRingColor(TColor c);

    // Anti-alias quality: 0..4 gives sampling 1, 3, 5, 7, 9; anything else selects nothing.
    int AntiAliasIndex() const { return antiAlias_; }
    void SetAntiAliasIndex(int index);

    bool UsePredefPaths() const { return usePredefPaths_; }
    void SetUsePredefPaths(bool on);

    // ---- project file ----
    // The open project's file; nullopt while none is open.
    const std::optional<QString>& ProjectFile() const { return projectFile_; }
    // The same as the title and the settings file show it: "[none]" while none is open.
    QString ProjectFileName() const {
        return projectFile_.value_or(QString::fromLatin1(kNoProject));
    }
    QString Title() const { return QString::fromLatin1(kTitlePrefix) + ProjectFileName(); }
    bool Modified() const { return modified_; }
    // The project stays as it is but has no file any more ("[none]"): a style taken from
    // the gallery is saved under a name of the user's.
    void ForgetProjectFile();
    // Marking the project also makes a state being edited follow the change.
    void SetModified(bool on);

    // Writes the project into the file at path, creating it when needed and keeping every
    // other line of an existing file. Throws BrevinError("Unable to write to <path>").
    void WriteProjectFile(const QString& path);
    // Replaces the project by the content of the file at path (a missing file reads as
    // all defaults). A colour that cannot be read throws BrevinError and stops reading at
    // that key; the title and file name then still name the file. A file larger than
    // kMaxProjectFileSize, an existing file without any section of a project (a FIFO, a
    // device or a folder among them, which are never read), or one with more than
    // kMaxCaptionLines captions throws BrevinError before anything changes.
    // The `changes` are written over the file's keys in memory before it is read, as if the
    // file held them (the file itself is left alone); the file must still be a project file
    // without them, and the captions are counted with them.
    //
    // While a project is read, a texture that cannot be used, the normal style's or one a
    // state that is on names of its own, is reported through the warning handler with its
    // file and state, and so is a state's colour that does not read (the state follows the
    // normal style there); the texture's name is forgotten as before.
    void ReadProjectFile(const QString& path, const std::vector<KeyValue>& changes = {});
    // As ReadProjectFile, for the bytes of a project that has no file (standard input):
    // `name` stands for the file in the title and the messages, and relative texture paths
    // are read from the current folder.
    void ReadProjectBytes(const QByteArray& bytes, const QString& name,
                          const std::vector<KeyValue>& changes = {});
    // Projects are a few kilobytes (a thousand captions make some tens).
    static constexpr qint64 kMaxProjectFileSize = qint64(16) << 20;

    // The key's value as a file gets it: while a state is edited, a style key gives its
    // normal value.
    QString FileValue(const ProjectKey& key) const;
    // The keys of a project (ProjectKeys) with their FileValue, in the order of a project
    // file.
    std::vector<KeyValue> KeyValues() const;
    // Writes KeyValues() into the file.
    void WriteKeys(IniFile& ini) const;
    // Reads and applies the keys in the order their rules need (each key's read in its
    // readOrder, projectkeys.h); ends the editing of a state.
    void ReadKeys(const KeySource& source, const ReadOptions& options);
    void ReadKeys(const IniFile& ini, const ReadOptions& options);
    // Applies the anti-alias choice that ReadKeys only selected.
    void ApplyAntiAlias() {
        if (antiAlias_ >= 0) button_->SetSampling(2 * antiAlias_ + 1);
    }

    // Receives the load errors of texture images (the program shows them in a box;
    // brevin-render prints them as warnings).
    void SetWarningHandler(std::function<void(const QString&)> handler) {
        warn_ = std::move(handler);
    }
    // Passes a warning of an export of the project to the handler.
    void Warn(const QString& text) const {
        if (warn_) warn_(text);
    }

    // Caption list encoding of the key "morecaptions". Decoding keeps the first
    // kMaxCaptionLines lines and sets `cut` when there were more.
    static QString EncodeCaptions(const QStringList& captions);
    static QStringList DecodeCaptions(const QString& value, bool* cut = nullptr);
    // Far more lines than any set of buttons has; a project with more is refused.
    static constexpr qsizetype kMaxCaptionLines = 100000;

  signals:
    void titleChanged(const QString& title);
    // Emitted on every SetModified, also when the mark keeps its value.
    void modifiedChanged(bool modified);
    // Many values changed at once (loading, undo, a state entered or left): every view
    // shows the project anew.
    void valuesChanged();
    // A key of the table was set through its setter (an edit, or what it caused); the
    // views that show it follow. Not emitted while keys are read (valuesChanged follows).
    void keyChanged(const ProjectKey& key);

  private:
    // The key table reads the keys that are read together through the functions below.
    friend const std::vector<ProjectKey>& ProjectKeys();

    void Mark() { SetModified(true); }
    // Every setter ends here with the keys it set: the project is marked when one of them
    // marks (ProjectKey::marks), and the views hear of each.
    void Changed(std::initializer_list<const ProjectKey*> keys);
    void Changed(const ProjectKey& key) { Changed({&key}); }
    // Keys read together (ProjectKey::read), each group from its first key.
    void ReadSizeKeys(const KeyReader& height);
    void ReadAlignKeys(const KeyReader& halign);
    void ReadFontKeys(const KeyReader& name);
    void ReadGradientKeys(const KeyReader& kind);
    void ReadGradientTextKeys(const KeyReader& kind);
    void ReadTextureKeys(const KeyReader& useFace);
    void ReadAntiAliasKey(const KeyReader& antiAlias);
    // Takes over what the button's own rules changed besides the value set (the shadow
    // clears the 3D style and the gradient and the other way round; an extrusion clears
    // the shadow), so the controls and the file show what the button renders.
    void FollowButton();
    // Puts the button back to the one the editor starts with, textures included.
    void ResetToStartingButton();
    void ShowProjectTitle(const QString& path);
    // The style keys' values in the project, by "section.key".
    std::map<QString, QString> StateKeyTexts() const;
    // Reads values of every key into the project (ReadStyleValues), keeping the captions
    // and the caption shown; the edited state does not follow while it does.
    void ReadStateValues(std::vector<KeyValue> values, const NormalLook& normal,
                         bool applyAntiAlias);
    // Reads the normal values with the edited state's overrides in place.
    void ReadEditedState();
    // Overrides set for the state being edited: the project shows them, and they stay as
    // set until a style key changes.
    void ShowOverridesSet(ButtonState state);
    // The edited state's overrides from the values of the style keys, once one of them has
    // changed since the state was entered.
    void FollowEditedState();
    bool LoadTexture(const QString& path, bool face);
    // Reads a project from the ini text of its file (or of standard input).
    void ReadProjectIni(IniFile& ini, const QString& path, bool exists,
                        const std::vector<KeyValue>& changes, const QString& textureFolder);
    // Reports a texture that cannot be used while a project is read: its file, which slot
    // and which state, and why.
    void WarnTexture(const QString& file, bool face, const QString& state, const QString& why);
    // The state whose style is being read, for the messages: the edited one while its
    // values are read, else the normal one.
    QString ReadingStateName() const;
    // Checks the textures that the states that are on name of their own, as their styles
    // will read them, and the colours of their overrides.
    void CheckStateValues();
    void NoteTextureRead(const QString& file);
    // ReadTextureFile, except while a project is read: then a file read before for the
    // other texture, and not changed since, gives the image read then.
    QImage ReadTextureOnce(const QString& path);

    std::unique_ptr<TZandel> button_;
    int split1_ = 214;
    int widthBox_ = 316, heightBox_ = 86;
    int leftMargin_ = 0, rightMargin_ = 0, topMargin_ = 0;
    int hAlign_ = 1, vAlign_ = 1, butUp_ = 0, glossIntens_ = 100;
    TColor canvasColor_ = clSilver;
    int textStyle_ = 0;
    QStringList captions_;
    QStringList links_;
    NamingOptions naming_;
    bool useGradientBox_ = true, useGradTextBox_ = true;
    int gradKind_ = 1, gradKindText_ = 1;
    int style3D_ = 0, blurIndex_ = 2, shadowX_ = 3, shadowY_ = 3;
    bool useShadowBox_ = false;
    // The 3D style the button had when the choice was last made; a choice of nothing (-1)
    // stays so while the button keeps that style.
    T3DStyle style3DShown_ = znsdNone;
    bool useTransparent_ = false;
    int transPercent_ = 45;
    bool textureButton_ = false, imageTransparent_ = true, textureText_ = false;
    int displayIndex_ = 2, xPos_ = 0, yPos_ = 0, bevelIntensity_ = 50;
    ExportOptions export_;
    std::array<StateOverrides, kButtonStates - 1> states_;  // by ButtonState, less 1
    struct EditedStateValues {
        ButtonState state = ButtonState::Normal;
        std::map<QString, QString> normal;   // the style keys' normal values
        std::map<QString, QString> entered;  // their values when the state was entered
        bool changed = false;                // one of them has changed since
        NormalLook look;
        StyleValues values;  // the normal style values
    };
    std::optional<EditedStateValues> edit_;
    bool readingStateValues_ = false;
    int quiet_ = 0;  // ReadKeys runs: keyChanged waits for valuesChanged
    int antiAlias_ = 0;
    bool usePredefPaths_ = false;
    std::optional<QString> projectFile_;
    bool modified_ = false;
    std::function<void(const QString&)> warn_;
    QString textureFolder_;
    QStringList texturesRead_;
    bool readingProject_ = false;  // ReadProjectFile runs
    // While a project is read: the texture file read last and its image, so that a file
    // named for the face and for the caption is read once and its image shared.
    struct TextureRead {
        QString file;  // the canonical path
        qint64 size = -1, modified = -1;
        QImage image;
    };
    bool shareTextureReads_ = false;
    std::optional<TextureRead> textureRead_;
};
