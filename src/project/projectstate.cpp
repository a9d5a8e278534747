/*
 * Keeps a button project's settings in step between the boxes' fields, the button that draws them
 * and the key values a project file holds. A typical setter passes its value through the rule of
 * its row in the key table, hands it to the button and calls Changed, which marks the project and
 * tells the views. Reading a file runs through the same setters with the quiet count raised, so
 * the views get valuesChanged instead of a signal per key. While a state other than the normal one
 * is edited, the button carries that state's values and edit_ keeps the normal ones;
 * FollowEditedState turns the differences into overrides. Reading order matters, because some
 * setters depend on what others have set before them.
 */
#include "project/projectstate.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "export/textures.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/safefile.h"
#include "platform/strtoint.h"
#include "project/buttonstates.h"
#include "project/projectkeys.h"

namespace {

// Runs a function when the scope is left, also by an exception.
class ScopeExit {
  public:
    explicit ScopeExit(std::function<void()> f) : f_(std::move(f)) {}
    // The function must not throw: a destructor is noexcept by default, so an exception leaving it
    // would end the program.
    ~ScopeExit() { f_(); }
    // A copy would run the function a second time, and a count such as quiet_ would then be
    // lowered twice for one raise.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    std::function<void()> f_;
};

// The row of a key of the table; each setter names its own.
const ProjectKey& Row(const char* section, const char* name) {
    // Setters keep the returned reference in a function static, so the lookup happens on their
    // first call and the table's rows must stay at their addresses from then on.
    return ProjectKeyOf(QLatin1String(section), QLatin1String(name));
}

const ProjectKey& TextureFileKey(bool face) {
    static const ProjectKey& faceFile = Row("texture", "filebt");
    static const ProjectKey& textFile = Row("texture", "filete");
    return face ? faceFile : textFile;
}

const QString kText = QStringLiteral("text");

}  // namespace

// Tells a missing key, which gives nullopt, from a key that is there with an empty value, which
// gives an empty string. The default passed to ReadString could not show that difference.
std::optional<QString> IniKeySource::Value(const QString& section, const QString& key) const {
    if (!ini_.ValueExists(section, key)) return std::nullopt;
    return ini_.ReadString(section, key, QString());
}

// The button gets the main window's values before the caption list is filled from it, so the
// list's first line and the caption shown agree from the start. The signals are connected last, so
// these first values are not reported back.
ProjectState::ProjectState(QObject* parent)
    : QObject(parent), button_(std::make_unique<TZandel>()) {
    ApplyMainWindowValues(*button_);
    captions_ << button_->Caption();
    // The button reports the exclusion of shadow and gradient back to the boxes.
    connect(button_.get(), &TZandel::ShadowChanged, this, [this](bool) { FollowButton(); });
    // The flag the signal carries is ignored: FollowButton reads shadow and gradient from the
    // button itself, since a change of one can have switched the other.
    connect(button_.get(), &TZandel::GradientChanged, this, [this](bool) { FollowButton(); });
}

// Copies back what the button settled by itself: the 3D style, the shadow and the gradient. It
// does not mark the project; that is left to the setter whose step led here.
void ProjectState::FollowButton() {
    TZandel& b = *button_;
    // A drawn extrusion switches the shadow off when the button renders; doing it here
    // already keeps the boxes, the file and the image in step from the first render on.
    if (b.Style().ExtrusionHidesShadow()) b.SetShadowed(false);  // reports back here
    // A box without a choice (-1) stays so while the button keeps the style last seen. With -1 in
    // the box and style 2 seen, a button still at 2 gives -1, while a button now at 1 gives 1.
    const int style3D = style3D_ < 0 && b._3DStyle() == style3DShown_ ? -1 : int(b._3DStyle());
    static const ProjectKey& style3DKey = Row("3d", "style");
    static const ProjectKey& shadowKey = Row("shadow", "use");
    static const ProjectKey& gradientKey = Row("gradient", "use");
    // The differences are gathered before the fields are overwritten and reported after, so a view
    // that asks on the signal finds the new values. When switching the shadow off above has run
    // this method again inside, the fields are already up to date and the same change is not
    // reported twice.
    std::vector<const ProjectKey*> changed;
    if (style3D != style3D_) changed.push_back(&style3DKey);
    if (useShadowBox_ != b.Shadowed()) changed.push_back(&shadowKey);
    if (useGradientBox_ != b.UseGradient()) changed.push_back(&gradientKey);
    style3D_ = style3D;
    style3DShown_ = b._3DStyle();
    useShadowBox_ = b.Shadowed();
    useGradientBox_ = b.UseGradient();
    // The step that caused it marks the project; the views hear of what followed.
    if (quiet_ == 0)
        for (const ProjectKey* k : changed) emit keyChanged(*k);
}

ProjectState::~ProjectState() = default;

// The edited state's overrides are brought up to date before the signal, so a listener finds them
// current. The signal is sent even when the mark does not change.
void ProjectState::SetModified(bool on) {
    if (on) FollowEditedState();
    modified_ = on;
    emit modifiedChanged(on);
}

// The mark comes before the signals. A raised quiet count holds back the signals but not the mark,
// so code that reads values through the setters has to set the mark right afterwards, as
// ReadProjectIni and EditState do.
void ProjectState::Changed(std::initializer_list<const ProjectKey*> keys) {
    // The one rule of the modified mark: a change of a key that marks marks the project.
    if (std::any_of(keys.begin(), keys.end(), [](const ProjectKey* k) { return k->marks; })) Mark();
    if (quiet_ == 0)
        for (const ProjectKey* k : keys) emit keyChanged(*k);
}

// ---- dimensions ----------------------------------------------------------------------

void ProjectState::SetButtonLeft(int v) {
    static const ProjectKey& key = Row("dimensions", "left");
    button_->SetLeft(v);
    Changed(key);
}
void ProjectState::SetButtonTop(int v) {
    static const ProjectKey& key = Row("dimensions", "top");
    button_->SetTop(v);
    Changed(key);
}

// The splitter position is kept here and the button is not told. Whether a move marks the project
// is decided by the marks flag of its row.
void ProjectState::SetSplit1(int v) {
    static const ProjectKey& key = Row("Window", "split1");
    split1_ = v;
    Changed(key);
}

void ProjectState::SetWidthBox(int v) {
    static const ProjectKey& key = Row("dimensions", "butwidth");
    // Box and button get the same ruled width here. ReadSizeKeys may afterwards put the raw width
    // on the button, and so must call this first.
    widthBox_ = key.rule(v);
    button_->SetBreedte(widthBox_);
    Changed(key);
}

void ProjectState::SetHeightBox(int v) {
    static const ProjectKey& key = Row("dimensions", "butheight");
    heightBox_ = key.rule(v);
    button_->SetHoogte(heightBox_);
    Changed(key);
}

void ProjectState::SetBorderWidth(int v) {
    static const ProjectKey& key = Row("dimensions", "borderwidth");
    button_->SetBorderWidth(key.rule(v));
    Changed(key);
}

void ProjectState::SetBevelWidth(int v) {
    static const ProjectKey& key = Row("dimensions", "bevelwidth");
    button_->SetBevelWidth(key.rule(v));
    Changed(key);
}

// Setting the left margin first puts the right one to 0 and reports both keys, while
// SetRightMargin leaves the left alone. Whoever wants both must set the left first: left 5 then
// right 7 keeps both, but right 7 then left 5 ends with the right at 0.
void ProjectState::SetLeftMargin(int v) {
    static const ProjectKey& key = Row("dimensions", "leftmar");
    SetRightMargin(0);
    leftMargin_ = key.rule(v);
    button_->SetLeftMargin(leftMargin_);
    Changed(key);
}

void ProjectState::SetRightMargin(int v) {
    static const ProjectKey& key = Row("dimensions", "rightmar");
    rightMargin_ = key.rule(v);
    button_->SetRightMargin(rightMargin_);
    Changed(key);
}

void ProjectState::SetTopMargin(int v) {
    static const ProjectKey& key = Row("dimensions", "topmar");
    topMargin_ = key.rule(v);
    button_->SetTopMargin(topMargin_);
    Changed(key);
}

// An index of -1 means the box shows no choice; the button then keeps the alignment it had. The
// rule must hold other indexes within kHAlignItems, as the table is read without a further check.
void ProjectState::SetHAlign(int index) {
    static const ProjectKey& key = Row("dimensions", "halign");
    hAlign_ = key.rule(index);
    if (hAlign_ >= 0) button_->SetAlignment(kHAlignItems[hAlign_]);
    Changed(key);
}

void ProjectState::SetVAlign(int index) {
    static const ProjectKey& key = Row("dimensions", "valign");
    vAlign_ = key.rule(index);
    if (vAlign_ >= 0) button_->SetLayout(kVAlignItems[vAlign_]);
    Changed(key);
}

// One list stands for two properties of the button. A glossy item switches the glossy border on
// and picks its style, leaving the inner bevel as it was; a plain item sets the inner bevel and
// switches the gloss off. With -1 neither changes.
void ProjectState::SetButUp(int index) {
    static const ProjectKey& key = Row("dimensions", "butup");
    butUp_ = key.rule(index);
    if (butUp_ >= 0) {
        const ButUpItem& item = kButUpItems[butUp_];
        if (item.glossy) {
            button_->SetGlossyBorder(true);
            button_->SetGlossyBorderStyle(item.gloss);
        } else {
            button_->SetBevelInner(item.bevel);
            button_->SetGlossyBorder(false);
        }
    }
    Changed(key);
}

void ProjectState::SetGlossIntens(int v) {
    static const ProjectKey& key = Row("dimensions", "glintens");
    glossIntens_ = key.rule(v);
    button_->SetFase(glossIntens_);
    Changed(key);
}

// ---- colours --------------------------------------------------------------------------

void ProjectState::SetCanvasColor(TColor c) {
    static const ProjectKey& key = Row("colors", "canvas");
    canvasColor_ = c;
    button_->SetCanvasColor(c);
    Changed(key);
}

// The colour is a part of the caption's font, so the font is copied, changed and set whole. The
// key is nevertheless one of the section "colors".
void ProjectState::SetFontColor(TColor c) {
    static const ProjectKey& key = Row("colors", "font");
    CaptionFont f = button_->Font();
    f.color = c;
    button_->SetFont(f);
    Changed(key);
}

void ProjectState::SetFaceColor(TColor c) {
    static const ProjectKey& key = Row("colors", "background");
    button_->SetColor(c);
    Changed(key);
}
void ProjectState::SetBevelUpperColor(TColor c) {
    static const ProjectKey& key = Row("colors", "uppercolor");
    button_->SetBevelUpperColor(c);
    Changed(key);
}
void ProjectState::SetBevelDownColor(TColor c) {
    static const ProjectKey& key = Row("colors", "downcolor");
    button_->SetBevelDownColor(c);
    Changed(key);
}
void ProjectState::SetBorderColor(TColor c) {
    static const ProjectKey& key = Row("colors", "border");
    button_->SetBorderColor(c);
    Changed(key);
}
void ProjectState::SetShadowLowerColor(TColor c) {
    static const ProjectKey& key = Row("colors", "slower");
    button_->SetShadowLowerColor(c);
    Changed(key);
}
void ProjectState::SetShadowUpperColor(TColor c) {
    static const ProjectKey& key = Row("colors", "supper");
    button_->SetShadowUpperColor(c);
    Changed(key);
}

// ---- font -----------------------------------------------------------------------------

namespace {
// Copies the font, lets the caller change one part and sets it whole, so the other parts keep
// their values and the button gets one complete font.
template <typename F>
void EditFont(TZandel& b, F edit) {
    CaptionFont f = b.Font();
    edit(f);
    b.SetFont(f);
}
}  // namespace

void ProjectState::SetFontName(const QString& name) {
    static const ProjectKey& key = Row("font", "name");
    EditFont(*button_, [&](CaptionFont& f) { f.name = name; });
    Changed(key);
}
void ProjectState::SetFontSize(int points) {
    static const ProjectKey& key = Row("font", "size");
    EditFont(*button_, [&](CaptionFont& f) { f.size = points; });
    Changed(key);
}
void ProjectState::SetFontCharset(int charset) {
    static const ProjectKey& key = Row("font", "charset");
    EditFont(*button_, [&](CaptionFont& f) { f.charset = key.rule(charset); });
    Changed(key);
}
void ProjectState::SetBold(bool on) {
    static const ProjectKey& key = Row("font", "bold");
    EditFont(*button_, [&](CaptionFont& f) { f.bold = on; });
    Changed(key);
}
void ProjectState::SetItalic(bool on) {
    static const ProjectKey& key = Row("font", "italic");
    EditFont(*button_, [&](CaptionFont& f) { f.italic = on; });
    Changed(key);
}
void ProjectState::SetUnderline(bool on) {
    static const ProjectKey& key = Row("font", "underline");
    EditFont(*button_, [&](CaptionFont& f) { f.underline = on; });
    Changed(key);
}

// Replaces the whole font, its colour included, so seven keys are reported in one call: the
// project is marked once, and the views hear of the keys when the entire font is in place. The
// charset goes through its rule as in SetFontCharset.
void ProjectState::SetFont(const CaptionFont& font) {
    static const ProjectKey& charset = Row("font", "charset");
    CaptionFont f = font;
    f.charset = charset.rule(f.charset);
    button_->SetFont(f);
    Changed({&Row("colors", "font"), &Row("font", "name"), &charset, &Row("font", "size"),
             &Row("font", "bold"), &Row("font", "italic"), &Row("font", "underline")});
}

// The index is cast straight to the enum, so the order of the box's items and that of TTextStyle
// must agree. An index of -1 leaves the button's style alone.
void ProjectState::SetTextStyleIndex(int index) {
    static const ProjectKey& key = Row("font", "style");
    textStyle_ = key.rule(index);
    if (textStyle_ >= 0) button_->SetTextStyle(TTextStyle(textStyle_));
    Changed(key);
}

// ---- captions and names ---------------------------------------------------------------

void ProjectState::SetCaptions(const QStringList& captions) {
    // Also shows the first line of the new list on the button, or an empty caption when the list
    // is empty.
    static const ProjectKey& key = Row("text", "morecaptions");
    captions_ = captions;
    button_->SetCaption(captions_.isEmpty() ? QString() : captions_.first());
    Changed(key);
}

// Unlike SetCaptions, this leaves the button's caption alone, so the caption shown need not be the
// first line of the list afterwards.
void ProjectState::SetCaptionList(const QStringList& captions) {
    static const ProjectKey& key = Row("text", "morecaptions");
    captions_ = captions;
    Changed(key);
}

void ProjectState::SetLinks(const QStringList& links) {
    static const ProjectKey& key = Row("web", "links");
    links_ = links;
    Changed(key);
}

void ProjectState::SetWordwrap(bool on) {
    static const ProjectKey& key = Row("text", "wordwrap");
    button_->SetWordwrap(on);
    Changed(key);
}

// The setters for prefix, suffix and the file naming choices store into naming_ and leave the
// button untouched, so they change nothing in the image.
void ProjectState::SetPrefix(const QString& prefix) {
    static const ProjectKey& key = Row("text", "prefix");
    naming_.prefix = prefix;
    Changed(key);
}
void ProjectState::SetSuffix(const QString& suffix) {
    static const ProjectKey& key = Row("text", "suffix");
    naming_.suffix = suffix;
    Changed(key);
}
void ProjectState::SetUseFix(bool on) {
    static const ProjectKey& key = Row("text", "usefix");
    naming_.useFix = on;
    Changed(key);
}
void ProjectState::SetAlphaNumeric(bool on) {
    static const ProjectKey& key = Row("files", "alfabet");
    naming_.alphaNumeric = on;
    Changed(key);
}
void ProjectState::SetUseUserName(bool on) {
    static const ProjectKey& key = Row("files", "ufnamech");
    naming_.useUserName = on;
    Changed(key);
}
void ProjectState::SetUserName(const QString& name) {
    static const ProjectKey& key = Row("files", "ufname");
    naming_.userName = name;
    Changed(key);
}

// ---- gradients ------------------------------------------------------------------------

void ProjectState::SetUseGradient(bool on) {
    static const ProjectKey& key = Row("gradient", "use");
    button_->SetUseGradient(on);
    // useGradientBox_ is written by FollowButton and not here, so the call makes the box follow
    // even if the button reports nothing. A view can hear of this key twice, from FollowButton and
    // from Changed.
    FollowButton();
    Changed(key);
}

// The index is cast to TGradientStyle, so items and enum must keep the same order. With -1 the
// button keeps its last style.
void ProjectState::SetGradKind(int index) {
    static const ProjectKey& key = Row("gradient", "kind");
    gradKind_ = key.rule(index);
    if (gradKind_ >= 0) button_->SetGradientStyle(TGradientStyle(gradKind_));
    Changed(key);
}

void ProjectState::SetGradientBegin(TColor c) {
    static const ProjectKey& key = Row("gradient", "begincolor");
    button_->SetColorBegin(c);
    Changed(key);
}
void ProjectState::SetGradientEnd(TColor c) {
    static const ProjectKey& key = Row("gradient", "endcolor");
    button_->SetColorEnd(c);
    Changed(key);
}

void ProjectState::SetUseGradText(bool on) {
    static const ProjectKey& key = Row("gradientT", "use");
    useGradTextBox_ = on;
    button_->SetUseGradText(on);
    Changed(key);
}

// The caption has its own list of gradient kinds, so the index goes through kTextGradientItems and
// is not cast as in SetGradKind. The two indexes need not mean the same style.
void ProjectState::SetGradKindText(int index) {
    static const ProjectKey& key = Row("gradientT", "kind");
    gradKindText_ = key.rule(index);
    if (gradKindText_ >= 0) button_->SetGradientStyleText(kTextGradientItems[gradKindText_]);
    Changed(key);
}

void ProjectState::SetGradientTextBegin(TColor c) {
    static const ProjectKey& key = Row("gradientT", "begincolor");
    button_->SetBeginClrText(c);
    Changed(key);
}
void ProjectState::SetGradientTextEnd(TColor c) {
    static const ProjectKey& key = Row("gradientT", "endcolor");
    button_->SetEndClrText(c);
    Changed(key);
}

// Does nothing and returns false while the gradient box is off. Otherwise the two colours change
// places on the button and both keys are reported together, after the swap, so no view sees the
// same colour at both ends.
bool ProjectState::SwapGradientColors() {
    if (!useGradientBox_) return false;
    button_->SwapFaceColors();
    Changed({&Row("gradient", "begincolor"), &Row("gradient", "endcolor")});
    return true;
}

bool ProjectState::SwapGradientTextColors() {
    if (!useGradTextBox_) return false;
    button_->SwapTextColors();
    Changed({&Row("gradientT", "begincolor"), &Row("gradientT", "endcolor")});
    return true;
}

// ---- 3D and shadow --------------------------------------------------------------------

void ProjectState::SetStyle3D(int index) {
    static const ProjectKey& key = Row("3d", "style");
    style3D_ = key.rule(index);
    if (style3D_ >= 0) button_->Set_3DStyle(T3DStyle(style3D_));
    // FollowButton keeps a -1 in the box just while this value equals the button's style, so it is
    // brought up to date before the call.
    style3DShown_ = button_->_3DStyle();
    FollowButton();
    Changed(key);
}

void ProjectState::Set3DColor(TColor c) {
    static const ProjectKey& key = Row("3d", "color");
    button_->Set_3DColor(c);
    Changed(key);
}
// After a new depth FollowButton asks the button whether the extrusion now hides the shadow, and
// switches the shadow and its box off if so.
void ProjectState::Set3DDepth(int v) {
    static const ProjectKey& key = Row("3d", "depth");
    button_->Set_3DDepth(v);
    FollowButton();
    Changed(key);
}
void ProjectState::SetShadowColor(TColor c) {
    static const ProjectKey& key = Row("shadow", "color");
    button_->SetShadowColor(c);
    Changed(key);
}

void ProjectState::SetBlurIndex(int index) {
    static const ProjectKey& key = Row("shadow", "diam");
    blurIndex_ = key.rule(index);
    button_->SetBlurRadius(blurIndex_);  // -1 too: the blur treats it like 1
    Changed(key);
}

void ProjectState::SetShadowX(int v) {
    static const ProjectKey& key = Row("shadow", "xpos");
    shadowX_ = key.rule(v);
    button_->SetShadowX(shadowX_);
    Changed(key);
}

void ProjectState::SetShadowY(int v) {
    static const ProjectKey& key = Row("shadow", "ypos");
    shadowY_ = key.rule(v);
    button_->SetShadowY(shadowY_);
    Changed(key);
}

// The wish need not last: with an extrusion that hides the shadow, FollowButton switches it off
// again, and the box already shows that when Changed reports the key.
void ProjectState::SetUseShadow(bool on) {
    static const ProjectKey& key = Row("shadow", "use");
    button_->SetShadowed(on);
    FollowButton();
    Changed(key);
}

// ---- transparency ---------------------------------------------------------------------

void ProjectState::SetUseTransparent(bool on) {
    static const ProjectKey& key = Row("trans", "use");
    useTransparent_ = on;
    button_->SetUseTransparent(on);
    // The percentage is handed over again with the switch, so the button works with the box's
    // value whatever it held before.
    button_->SetTransPercent(transPercent_);
    Changed(key);
}

void ProjectState::SetTransPercent(int v) {
    static const ProjectKey& key = Row("trans", "pos");
    transPercent_ = key.rule(v);
    button_->SetTransPercent(transPercent_);
    Changed(key);
}

// ---- textures -------------------------------------------------------------------------

void ProjectState::SetTextureButton(bool on) {
    static const ProjectKey& key = Row("texture", "usebt");
    textureButton_ = on;
    button_->SetUseBitMapButton(on);
    Changed(key);
}

// The index is cast to TButtonTextureStyle, so the order of the items must match the enum; -1
// leaves the style as it is.
void ProjectState::SetDisplayIndex(int index) {
    static const ProjectKey& key = Row("texture", "kindbt");
    displayIndex_ = key.rule(index);
    if (displayIndex_ >= 0) button_->SetButtonTextureStyle(TButtonTextureStyle(displayIndex_));
    Changed(key);
}

void ProjectState::SetXPos(int v) {
    static const ProjectKey& key = Row("texture", "posx");
    xPos_ = key.rule(v);
    button_->SetPosXBBitMap(xPos_);
    Changed(key);
}

void ProjectState::SetYPos(int v) {
    static const ProjectKey& key = Row("texture", "posy");
    yPos_ = key.rule(v);
    button_->SetPosYBBitMap(yPos_);
    Changed(key);
}

void ProjectState::SetImageTransparent(bool on) {
    static const ProjectKey& key = Row("texture", "transby");
    imageTransparent_ = on;
    button_->SetUseButtonBitMapTransparent(on);
    Changed(key);
}

void ProjectState::SetTextureText(bool on) {
    static const ProjectKey& key = Row("texture", "usete");
    textureText_ = on;
    button_->SetUseBitMapText(on);
    Changed(key);
}

void ProjectState::SetBevelIntensity(int v) {
    static const ProjectKey& key = Row("texture", "inten");
    bevelIntensity_ = key.rule(v);
    // While the face texture is off the value stays in the box and does not reach the button.
    // ReadTextureKeys therefore has to set the switch before it reads this value.
    if (textureButton_) button_->SetBevelIntensity(bevelIntensity_);
    Changed(key);
}

// The image and the file name go before the first signal, so a view does not find one without the
// other. Switching the texture off is left to its setter, which reports that key as a second
// change.
void ProjectState::RemoveTexture(bool face) {
    if (face) {
        button_->SetButtonTexture(nullptr);
        button_->ButtonTextureFile.clear();
        Changed(TextureFileKey(true));
        SetTextureButton(false);
    } else {
        button_->SetTextTexture(nullptr);
        button_->TextTextureFile.clear();
        Changed(TextureFileKey(false));
        SetTextureText(false);
    }
}

bool ProjectState::LoadTexture(const QString& path, bool face) {
    // The path may be this very string, as ReadTextureKeys passes the button's own file name. It
    // must be resolved before the string is cleared, and not be used after that.
    QString& file = face ? button_->ButtonTextureFile : button_->TextTextureFile;
    const QString ext = QFileInfo(path).suffix().toLower();
    // In this method the extension matters after a failure only, where it decides whether the name
    // is kept. The suffix is what follows the last dot, in lower case: "a.b.JPG" counts as "jpg".
    const bool known = ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "png";
    const QString read = TexturePath(path);
    // Noted before the attempt, so a file that exists but cannot be decoded is in the list too.
    NoteTextureRead(read);
    try {
        // A PNG's single transparent colour plays no part in the texture layers.
        const QImage image = ReadTextureOnce(read);
        if (face)
            button_->SetButtonTexture(&image);
        else
            button_->SetTextTexture(&image);
        // The name is kept as it was given, not as the resolved path, so a name relative to the
        // project stays relative when the project is written.
        file = path;
        Changed(TextureFileKey(face));
        return true;
    } catch (const BrevinError& e) {
        // An unknown extension keeps the name; a file that cannot be read is forgotten.
        if (known) {
            file.clear();
        } else {
            file = path;
            Changed(TextureFileKey(face));
        }
        // A file the user just chose is known; one a project names is told by name.
        if (readingProject_ || readingStateValues_)
            WarnTexture(read, face, ReadingStateName(), e.message());
        else if (warn_)
            warn_(e.message());
        return false;
    }
}

// An empty or absolute path comes back as PlainPath gives it. A relative one is joined to the
// project's texture folder, or to the current directory when there is none: "tex.png" with the
// folder "/p" gives "/p/tex.png".
QString ProjectState::TexturePath(const QString& path) const {
    // A name such as ":tex.png" is a file beside the project, not a built-in resource.
    const QString plain = PlainPath(path);
    if (plain.isEmpty() || QDir::isAbsolutePath(plain)) return plain;
    return QDir(textureFolder_.isEmpty() ? QDir::currentPath() : textureFolder_)
        .absoluteFilePath(plain);
}

// Lists each existing file once, by its absolute path; a missing one is left out. ReadProjectIni
// empties the list, and later loads add to it.
void ProjectState::NoteTextureRead(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return;
    const QString absolute = info.absoluteFilePath();
    if (!texturesRead_.contains(absolute)) texturesRead_ << absolute;
}

void ProjectState::WarnTexture(const QString& file, bool face, const QString& state,
                               const QString& why) {
    // Without a receiver for warnings nothing is put together. The four texts below go into one
    // call of arg, which fills the places in a single pass; with chained calls a "%2" inside a
    // file name would be taken for a place.
    if (!warn_) return;
    warn_(QStringLiteral("%1 (%2 texture of the %3 state): %4")
              .arg(file, face ? QStringLiteral("face") : QStringLiteral("caption"), state, why));
}

// The edited state's name counts while ReadStateValues runs. When a project is read, ReadKeys has
// dropped edit_ before, so its textures are named as the normal state's.
QString ProjectState::ReadingStateName() const {
    return StateSectionName(readingStateValues_ && edit_ ? edit_->state : ButtonState::Normal);
}

// Reports what will not read in the states that are in use, and changes none of their values: a
// text that does not read stays as it was written. It runs even when nobody receives warnings,
// because it also notes the texture files.
void ProjectState::CheckStateValues() {
    for (ButtonState state : kExtraStates) {
        const StateOverrides& overrides = State(state);
        if (!overrides.use) continue;
        const QString name = StateSectionName(state);
        for (const auto& [key, value] : overrides.values) {
            // A name the table does not know gives null here and is passed over without a word.
            const ProjectKey* k = StateKeyNamed(key);
            if (warn_ && k && k->type == KeyType::Colour && !StateValueReads(*k, value))
                warn_(NotAColourMessage(name + u'.' + key, value) +
                      QStringLiteral("; the state follows the normal style there"));
        }
        // A state's style reads a texture file of its own; the normal style's it takes over.
        for (const bool face : {true, false}) {
            // No entry means the state follows the normal style, and an empty one names no file;
            // neither has anything to read.
            const auto found = overrides.values.find(face ? QStringLiteral("texture.filebt")
                                                          : QStringLiteral("texture.filete"));
            if (found == overrides.values.end() || found->second.isEmpty()) continue;
            if (found->second == (face ? button_->ButtonTextureFile : button_->TextTextureFile))
                continue;
            const QString file = TexturePath(found->second);
            // Something that exists without being a regular file, such as a folder, is told apart
            // from a name with nothing behind it, so the warning gives the right reason.
            const QFileInfo info(file);
            if (!info.isFile()) {
                WarnTexture(
                    file, face, name,
                    ReadStatusText(info.exists() ? ReadStatus::NotRegular : ReadStatus::Missing));
                continue;
            }
            NoteTextureRead(file);
            try {
                // The image is dropped. The file is read here just to bring out its error while
                // the project is opened.
                ReadTextureFile(file);
            } catch (const BrevinError& e) {
                WarnTexture(file, face, name, e.message());
            }
        }
    }
}

// Remembers one image, the last one read, and uses it again while ReadTextureKeys has sharing
// switched on. The entry matches by canonical path, size and time, so two spellings of one file
// count as the same file.
QImage ProjectState::ReadTextureOnce(const QString& path) {
    if (!shareTextureReads_) return ReadTextureFile(path);
    // The size and time are taken before the file is read: a change while it is read
    // makes the next read of it a new one.
    const QFileInfo info(path);
    // The canonical path is empty for a file that does not exist; such a read is neither looked up
    // nor remembered.
    const QString file = info.canonicalFilePath();
    const qint64 size = info.size(), modified = info.lastModified().toMSecsSinceEpoch();
    if (textureRead_ && !file.isEmpty() && textureRead_->file == file &&
        textureRead_->size == size && textureRead_->modified == modified)
        return textureRead_->image;
    // Dropped before the read, so a read that fails leaves no older entry behind and the old image
    // is not held beside the new one.
    textureRead_.reset();
    QImage image = ReadTextureFile(path);
    if (!file.isEmpty()) textureRead_ = TextureRead{file, size, modified, image};
    return image;
}

// The result can be dropped, because LoadTexture has already passed the reason of a failure to the
// receiver of warnings.
void ProjectState::LoadFaceTexture(const QString& path) {
    LoadTexture(path, true);
}
void ProjectState::LoadTextTexture(const QString& path) {
    LoadTexture(path, false);
}

// ---- export ---------------------------------------------------------------------------

void ProjectState::SetTransColor(int index) {
    // From here on the setters of the export choices store into export_ and leave the button as it
    // is.
    static const ProjectKey& key = Row("colors", "transcolor");
    export_.transColor = key.rule(index);
    Changed(key);
}
void ProjectState::SetJpegQuality(int v) {
    static const ProjectKey& key = Row("files", "jpgcom");
    export_.jpegQuality = key.rule(v);
    Changed(key);
}
void ProjectState::SetSaveAs(int index) {
    static const ProjectKey& key = Row("files", "saveIas");
    // The box gives a position in a list, and FormatAt turns it into the format after the rule has
    // put it in range.
    export_.format = FormatAt(key.rule(index));
    Changed(key);
}
void ProjectState::SetAlphaEdges(bool on) {
    static const ProjectKey& key = Row("web", "alpha");
    export_.alphaEdges = on;
    Changed(key);
}
void ProjectState::SetScales(ScaleSet scales) {
    static const ProjectKey& key = Row("web", "scales");
    export_.scales = scales;
    Changed(key);
}
void ProjectState::SetWebpLossless(bool on) {
    static const ProjectKey& key = Row("web", "webplossless");
    export_.webpLossless = on;
    Changed(key);
}
void ProjectState::SetWebpQuality(int v) {
    static const ProjectKey& key = Row("web", "webpquality");
    export_.webpQuality = key.rule(v);
    Changed(key);
}
void ProjectState::SetAvifQuality(int v) {
    static const ProjectKey& key = Row("web", "avifquality");
    export_.avifQuality = key.rule(v);
    Changed(key);
}
void ProjectState::SetAvifSpeed(int v) {
    static const ProjectKey& key = Row("web", "avifspeed");
    export_.avifSpeed = key.rule(v);
    Changed(key);
}
void ProjectState::SetPngSmall(bool on) {
    static const ProjectKey& key = Row("web", "pngsmall");
    export_.pngSmall = on;
    Changed(key);
}
void ProjectState::SetSprite(bool on) {
    static const ProjectKey& key = Row("web", "sprite");
    export_.sprite = on;
    Changed(key);
}
void ProjectState::SetCss(bool on) {
    static const ProjectKey& key = Row("web", "css");
    export_.css = on;
    Changed(key);
}
void ProjectState::SetEmail(bool on) {
    static const ProjectKey& key = Row("web", "email");
    export_.email = on;
    Changed(key);
}
void ProjectState::SetCssClass(const QString& name) {
    static const ProjectKey& key = Row("web", "cssclass");
    // A name that cannot serve as a CSS class is replaced by "b", so export_ does not take it
    // over.
    export_.cssClass = IsCssClassName(name) ? name : QStringLiteral("b");
    Changed(key);
}
void ProjectState::SetFallback(const QString& format) {
    static const ProjectKey& key = Row("web", "fallback");
    // Only "png", in any case of letters, chooses PNG: "PNG" gives true, while "jpg" or an empty
    // text gives false.
    export_.fallbackPng = format.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    Changed(key);
}

// ---- shape and drop shadow ------------------------------------------------------------

void ProjectState::SetShapeRadius(int v) {
    static const ProjectKey& key = Row("shape", "radius");
    button_->SetShapeRadius(key.rule(v));
    Changed(key);
}
void ProjectState::SetShapeCorners(unsigned corners) {
    static const ProjectKey& key = Row("shape", "corners");
    // Bits that stand for no corner are dropped before the button sees them.
    button_->SetShapeCorners(corners & kAllCorners);
    Changed(key);
}
void ProjectState::SetShapePill(bool on) {
    static const ProjectKey& key = Row("shape", "pill");
    button_->SetShapePill(on);
    Changed(key);
}
void ProjectState::SetShapeMatte(TColor c) {
    static const ProjectKey& key = Row("shape", "matte");
    button_->SetShapeMatte(c);
    Changed(key);
}
void ProjectState::SetDropShadow(bool on) {
    static const ProjectKey& key = Row("dropshadow", "use");
    button_->SetDropShadow(on);
    Changed(key);
}
void ProjectState::SetDropShadowX(int v) {
    static const ProjectKey& key = Row("dropshadow", "x");
    button_->SetDropShadowX(key.rule(v));
    Changed(key);
}
void ProjectState::SetDropShadowY(int v) {
    static const ProjectKey& key = Row("dropshadow", "y");
    button_->SetDropShadowY(key.rule(v));
    Changed(key);
}
void ProjectState::SetDropShadowBlur(int v) {
    static const ProjectKey& key = Row("dropshadow", "blur");
    button_->SetDropShadowBlur(key.rule(v));
    Changed(key);
}
void ProjectState::SetDropShadowSpread(int v) {
    static const ProjectKey& key = Row("dropshadow", "spread");
    button_->SetDropShadowSpread(key.rule(v));
    Changed(key);
}
void ProjectState::SetDropShadowColor(TColor c) {
    static const ProjectKey& key = Row("dropshadow", "color");
    button_->SetDropShadowColor(c);
    Changed(key);
}
void ProjectState::SetDropShadowOpacity(int v) {
    static const ProjectKey& key = Row("dropshadow", "opacity");
    button_->SetDropShadowOpacity(key.rule(v));
    Changed(key);
}
void ProjectState::SetRingWidth(int v) {
    static const ProjectKey& key = Row("ring", "width");
    button_->SetRingWidth(key.rule(v));
    Changed(key);
}
void ProjectState::SetRingColor(TColor c) {
    static const ProjectKey& key = Row("ring", "color");
    button_->SetRingColor(c);
    Changed(key);
}

// The choices of the window that no file keeps: no key, no mark.
void ProjectState::SetGifReduction(int reduction) {
    export_.gifReduction = reduction;
}
void ProjectState::SetPngLevel(int level) {
    export_.pngLevel = level;
}

void ProjectState::SetUsePredefPaths(bool on) {
    static const ProjectKey& key = Row("paths", "use");
    usePredefPaths_ = on;
    Changed(key);
}

// The normal state has no overrides and no entry in states_, so it gets a shared empty one. The
// others sit one place lower than their number: state 1 is at index 0.
const StateOverrides& ProjectState::State(ButtonState state) const {
    static const StateOverrides kNone;
    return state == ButtonState::Normal ? kNone : states_[size_t(state) - 1];
}

void ProjectState::SetStateUsed(ButtonState state, bool on) {
    if (state == ButtonState::Normal) return;
    StateOverrides& s = states_[size_t(state) - 1];
    // Changes made in the boxes go into the overrides first, so the test for an empty map below
    // sees them too.
    FollowEditedState();
    // The first overrides are filled in once, when a state without values is switched on.
    // Switching off keeps the values, so switching on again brings back the earlier ones.
    if (on && !s.use && s.values.empty()) s.values = FirstStateOverrides(*this, state);
    s.use = on;
    // Comes before the mark: it takes the new values as the ones entered, so the next
    // FollowEditedState does not see them as changes made by the user.
    ShowOverridesSet(state);
    Mark();
}

void ProjectState::SetStateOverride(ButtonState state, const QString& key,
                                    const std::optional<QString>& value) {
    if (state == ButtonState::Normal) return;
    const ProjectKey* named = StateKeyNamed(key);
    if (!named) return;
    // Pending changes in the boxes must be stored first, as ShowOverridesSet reads the button's
    // values anew from the overrides and would lose them.
    FollowEditedState();
    // The entry is stored under the table's spelling of the name, not the caller's, so one key
    // cannot have two entries. Without a value the entry goes, and the key follows the normal
    // style again.
    std::map<QString, QString>& values = states_[size_t(state) - 1].values;
    if (value)
        values[StateKeyName(*named)] = *value;
    else
        values.erase(StateKeyName(*named));
    ShowOverridesSet(state);
    Mark();
}

void ProjectState::SetStateOverrides(ButtonState state, const StateOverrides& overrides) {
    if (state == ButtonState::Normal) return;
    // The whole set is replaced, so pending changes of the edited state need not be stored before,
    // unlike in SetStateOverride.
    states_[size_t(state) - 1] = overrides;
    ShowOverridesSet(state);
    Mark();
}

// The normal state is in the list whether or not others are used, and comes first; the others
// follow in the order of kExtraStates.
std::vector<ButtonState> ProjectState::StatesOn() const {
    std::vector<ButtonState> on{ButtonState::Normal};
    for (ButtonState s : kExtraStates)
        if (State(s).use) on.push_back(s);
    return on;
}

NormalLook ProjectState::Normal() const {
    // While another state is edited the button carries that state's textures and sampling, so the
    // normal ones come from what was kept on entering.
    if (edit_) return edit_->look;
    const TZandel& b = *button_;
    return NormalLook{b.ButtonTextureFile, b.TextTextureFile, b.ButtonTexture(), b.TextTexture(),
                      b.Sampling()};
}

StyleValues ProjectState::NormalValues() const {
    if (!edit_) return StyleValuesOf(*this);
    StyleValues values = edit_->values;
    // Word wrap is taken from the button as it is now, not from the values kept on entering the
    // state, so a change made while editing counts for the normal style.
    values.style.FWordwrap = button_->Wordwrap();
    return values;
}

// Gives the texts of the button as it stands, so they are the edited state's while one is edited.
// FollowEditedState compares such maps, which have the same keys because they come from the same
// table.
std::map<QString, QString> ProjectState::StateKeyTexts() const {
    std::map<QString, QString> out;
    for (const ProjectKey& key : ProjectKeys())
        if (IsStateKey(key)) out[StateKeyName(key)] = key.value(*this);
    return out;
}

void ProjectState::ReadStateValues(std::vector<KeyValue> values, const NormalLook& normal,
                                   bool applyAntiAlias) {
    // The caption list is a key as well: read, it would show the first caption.
    const QStringList captions = captions_;
    const QString caption = button_->Caption();
    // While this is set, ReadKeys keeps edit_ and FollowEditedState returns at once. Otherwise
    // half-read values would be stored as changes of the user.
    readingStateValues_ = true;
    const ScopeExit done([this] { readingStateValues_ = false; });
    ReadOptions options;
    options.readLastFiles = false;
    options.applyAntiAlias = applyAntiAlias;
    ReadStyleValues(*this, std::move(values), normal, options);
    // Put back directly and not through SetCaptions, which would show the first line and report a
    // change that did not take place.
    captions_ = captions;
    button_->SetCaption(caption);
}

// Needs edit_ to be set. It puts the normal values with the state's overrides on the button; when
// the overrides do not choose the font quality, the reading leaves the sampling alone and the
// normal one is set afterwards.
void ProjectState::ReadEditedState() {
    const StateOverrides& overrides = State(edit_->state);
    const bool own = ChoosesAntiAlias(overrides);
    // The file's values are the normal ones: with the overrides in place, the state's.
    ReadStateValues(StateKeyValues(*this, overrides), edit_->look, own);
    if (!own) button_->SetSampling(edit_->look.sampling);
}

// Goes by way of the normal style: from one extra state to another, the first is stored and left,
// the normal values return to the button, and then the second is entered.
void ProjectState::EditState(ButtonState state) {
    if (state == EditedState()) return;
    // The readings below run through setters that mark the project, so the mark is kept here and
    // put back at the end.
    const bool modified = modified_;
    if (edit_) {
        // A change that did not mark the project counts as well.
        FollowEditedState();
        // KeyValues gives the normal style's texts for the state keys as long as edit_ is set, so
        // edit_ may be dropped only after this reading.
        ReadStateValues(KeyValues(), edit_->look, false);
        button_->SetSampling(edit_->look.sampling);
        edit_.reset();
    }
    if (state != ButtonState::Normal) {
        const NormalLook look = Normal();
        // The texts and the style are taken here, while the button still shows the normal style;
        // ReadEditedState then puts the state's values over them.
        edit_ = EditedStateValues{state, StateKeyTexts(), {}, false, look, StyleValuesOf(*this)};
        ReadEditedState();
        // Taken from the button after the reading and not from the overrides, because the rules
        // may have changed a value on its way. Comparing with these texts shows the user's changes
        // alone.
        edit_->entered = StateKeyTexts();
    }
    // If the project was modified this calls FollowEditedState, which finds the texts equal to
    // those just entered and leaves the overrides as they are.
    SetModified(modified);
    emit valuesChanged();
}

// Overrides of a state that is not being edited are not on the button, so there is nothing to
// show. For the edited one the reading starts afresh, and its new texts become the ones to compare
// with.
void ProjectState::ShowOverridesSet(ButtonState state) {
    if (EditedState() != state) return;
    ReadEditedState();
    edit_->entered = StateKeyTexts();
    edit_->changed = false;
    emit valuesChanged();
}

// Without an edited state this does nothing. Otherwise the override is erased and the button shows
// the normal style's value for that key.
void ProjectState::ResetStateKey(const QString& name) {
    if (edit_) SetStateOverride(edit_->state, name, std::nullopt);
}

// Works out the edited state's overrides from the button. As long as nothing differs from the
// texts on entering, the overrides stay as written, even those that repeat the normal value. After
// a change they are built anew: a key gets an entry when its text differs from the normal one.
void ProjectState::FollowEditedState() {
    if (!edit_ || readingStateValues_) return;
    const std::map<QString, QString> now = StateKeyTexts();
    if (!edit_->changed && now == edit_->entered) return;
    // Stays set until the overrides are shown anew. Say normal and entered are both "3": a change
    // to "5" stores "5", and going back to "3" must remove it. Without the flag the texts would
    // equal the entered ones again, and the "5" would stay.
    edit_->changed = true;
    StateOverrides& overrides = states_[size_t(edit_->state) - 1];
    // Built beside the old map, because the loop below still reads from that one.
    std::map<QString, QString> values;
    // What the user wrote that does not read stays.
    for (const auto& [name, value] : overrides.values) {
        const ProjectKey* key = StateKeyNamed(name);
        if (!key || !StateValueReads(*key, value)) values[name] = value;
    }
    // A key whose kept text did not read is overwritten here once the user gives it a value that
    // differs from the normal one. The lookup finds each name, since both maps come from
    // StateKeyTexts.
    for (const auto& [name, value] : now)
        if (value != edit_->normal.at(name)) values[name] = value;
    overrides.values = std::move(values);
}

void ProjectState::SetAntiAliasIndex(int index) {
    static const ProjectKey& key = Row("font", "cbAntiAliasFont");
    antiAlias_ = key.rule(index);
    // The choices stand for odd numbers of samples: 0 gives 1, 1 gives 3, and 4 gives 9. With -1
    // the button keeps its sampling.
    if (antiAlias_ >= 0) button_->SetSampling(2 * antiAlias_ + 1);
    Changed(key);
}

// ---- caption list ---------------------------------------------------------------------

QString ProjectState::EncodeCaptions(const QStringList& captions) {
    QStringList parts;
    parts.reserve(captions.size());
    for (const QString& c : captions) {
        // A line with the separator or a quote is put in quotes, its own quotes doubled. The lines
        // a, b^c and say "hi" become a^"b^c"^"say ""hi""".
        if (c.contains(u'^') || c.contains(u'"')) {
            QString quoted = c;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts << u'"' + quoted + u'"';
        } else {
            parts << c;
        }
    }
    return parts.join(u'^');
}

// Reads what EncodeCaptions writes: a^"b^c" gives the two lines a and b^c. A quote that is never
// closed runs to the end, so separators after it become text. The caller may pass null for cut if
// it need not know whether lines were dropped.
QStringList ProjectState::DecodeCaptions(const QString& value, bool* cut) {
    QStringList out;
    QString current;
    bool quoted = false;
    if (cut) *cut = false;
    // Ends a line; false once the list is full and a line more would follow.
    const auto endLine = [&]() {
        // The test comes when a line ends, so a list of exactly kMaxCaptionLines lines is whole
        // and the line after it is the one that sets cut.
        if (out.size() == kMaxCaptionLines) {
            if (cut) *cut = true;
            return false;
        }
        out << current;
        current.clear();
        return true;
    };
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        if (c == u'"') {
            // Inside quotes a doubled quote stands for one, and the second of the pair is skipped.
            // Outside them two quotes just open and close, and add nothing.
            if (quoted && i + 1 < n && value[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u'^' && !quoted) {
            if (!endLine()) return out;
        } else {
            current += c;
        }
    }
    // The last line has no separator after it and is ended here. An empty text therefore gives one
    // empty line, not an empty list.
    endLine();
    return out;
}

// ---- project file ---------------------------------------------------------------------

void ProjectState::ShowProjectTitle(const QString& path) {
    projectFile_ = path;
    emit titleChanged(Title());
}

// Only the file name goes; the settings and the modified mark stay as they are.
void ProjectState::ForgetProjectFile() {
    projectFile_.reset();
    emit titleChanged(Title());
}

// While a state is edited the button holds that state's values, so for state keys the texts kept
// on entering are given. Writing or comparing the project then still sees the normal style; other
// keys come from the project as it is now.
QString ProjectState::FileValue(const ProjectKey& key) const {
    if (edit_ && IsStateKey(key)) return edit_->normal.at(StateKeyName(key));
    return key.value(*this);
}

std::vector<KeyValue> ProjectState::KeyValues() const {
    std::vector<KeyValue> out;
    out.reserve(ProjectKeys().size());
    for (const ProjectKey& k : ProjectKeys())
        out.push_back({QString::fromLatin1(k.section), QString::fromLatin1(k.name), FileValue(k)});
    return out;
}

void ProjectState::WriteKeys(IniFile& ini) const {
    for (const ProjectKey& k : ProjectKeys()) {
        const QString section = QString::fromLatin1(k.section), name = QString::fromLatin1(k.name);
        const QString value = FileValue(k);
        // Whether a value is written can depend on the key already being in the file. Keys the
        // table does not know are left untouched in the ini.
        if (k.Written(value, ini.ValueExists(section, name))) ini.WriteString(section, name, value);
    }
}

void ProjectState::ReadKeys(const IniFile& ini, const ReadOptions& options) {
    ReadKeys(IniKeySource(ini), options);
}

void ProjectState::ReadKeys(const KeySource& source, const ReadOptions& options) {
    // Every key is read anew: a state being edited has nothing to go back to.
    if (!readingStateValues_) edit_.reset();
    // The views hear of it all at once, at the end.
    ++quiet_;
    // A count and not a flag, so a reading inside another does not end the quiet too early; it is
    // lowered on an exception too.
    const ScopeExit loud([this] { --quiet_; });
    // A colour that cannot be read ends the reading at its key.
    for (const ProjectKey* key : ProjectKeysInReadingOrder())
        if (key->read) key->read(*this, KeyReader(source, options, *key));
    // Not reached when a key ends the reading with an exception; ReadProjectIni sends the signal
    // in that case. The quiet count is still raised here, so a setter called in answer reports no
    // single key.
    emit valuesChanged();
}

// The boxes show the clamped size, the button takes it whole.
void ProjectState::ReadSizeKeys(const KeyReader& height) {
    const int h = height.Integer();
    const int w = height.Other("dimensions", "butwidth").Integer();
    SetHeightBox(h);
    SetWidthBox(w);
    if (height.Options().setSizeDirectly) {
        // Must come after the two setters, which have just given the button the ruled size; the
        // raw numbers would otherwise be overwritten.
        button_->SetWidth(w);
        button_->SetHeight(h);
    }
}

// The gloss intensity goes before the choices, which the editor then shows.
void ProjectState::ReadAlignKeys(const KeyReader& halign) {
    const int h = halign.Integer();
    const int v = halign.Other("dimensions", "valign").Integer();
    const int up = halign.Other("dimensions", "butup").Integer();
    SetGlossIntens(halign.Other("dimensions", "glintens").Integer());
    SetHAlign(h);
    SetVAlign(v);
    SetButUp(up);
    emit valuesChanged();
}

void ProjectState::ReadFontKeys(const KeyReader& name) {
    // Starting from the button's font keeps the caption colour, which is not among the keys read
    // here. The font is set once, when its parts are all read.
    CaptionFont f = button_->Font();
    f.name = name.Text();
    f.size = name.Other("font", "size").Integer();
    static const ProjectKey& charset = Row("font", "charset");
    f.charset = charset.rule(name.Other("font", "charset").Integer());
    f.bold = name.Other("font", "bold").Flag();
    f.italic = name.Other("font", "italic").Flag();
    f.underline = name.Other("font", "underline").Flag();
    button_->SetFont(f);
}

// The kind is read before the colours and chosen after them.
void ProjectState::ReadGradientKeys(const KeyReader& kind) {
    const int k = kind.Integer();
    SetGradientBegin(kind.Other("gradient", "begincolor").Colour());
    SetGradientEnd(kind.Other("gradient", "endcolor").Colour());
    // A colour that cannot be read ends the reading before this line, so the kind is then not
    // changed.
    SetGradKind(k);
}

void ProjectState::ReadGradientTextKeys(const KeyReader& kind) {
    const int k = kind.Integer();
    SetGradientTextBegin(kind.Other("gradientT", "begincolor").Colour());
    SetGradientTextEnd(kind.Other("gradientT", "endcolor").Colour());
    SetGradKindText(k);
}

// After the size: the textures are prepared at the button's size. A file named for both is
// read once.
void ProjectState::ReadTextureKeys(const KeyReader& useFace) {
    TZandel& b = *button_;
    const auto key = [&useFace](const char* name) { return useFace.Other("texture", name); };
    shareTextureReads_ = true;
    // Ends the sharing on an exception too and lets go of the remembered image, so a later load
    // reads its file anew.
    const ScopeExit stopSharing([this] {
        shareTextureReads_ = false;
        textureRead_.reset();
    });
    // The switch has to be set before the intensity at the end, which SetBevelIntensity passes to
    // the button only while the face texture is on.
    SetTextureButton(useFace.Flag());
    SetDisplayIndex(key("kindbt").Integer());
    // A file that is not there is forgotten; while a project is read, with a word.
    const auto load = [&](QString& file, bool face) {
        if (file.isEmpty()) return;
        const QFileInfo info(TexturePath(file));
        if (info.isFile()) {
            LoadTexture(file, face);
            return;
        }
        if (readingProject_)
            WarnTexture(
                info.filePath(), face, ReadingStateName(),
                ReadStatusText(info.exists() ? ReadStatus::NotRegular : ReadStatus::Missing));
        file.clear();
    };
    // The name goes into the button's own string first, because load and LoadTexture work on that
    // string and clear it when the file cannot be used.
    b.ButtonTextureFile = key("filebt").Text();
    load(b.ButtonTextureFile, true);
    SetXPos(key("posx").Integer());
    SetYPos(key("posy").Integer());
    SetImageTransparent(key("transby").Flag());
    SetTextureText(key("usete").Flag());
    b.TextTextureFile = key("filete").Text();
    load(b.TextTextureFile, false);
    SetBevelIntensity(key("inten").Integer());
}

// Without applyAntiAlias the quality is only selected (ApplyAntiAlias applies it).
void ProjectState::ReadAntiAliasKey(const KeyReader& antiAlias) {
    const int index = antiAlias.Integer();
    if (antiAlias.Options().applyAntiAlias) {
        SetAntiAliasIndex(index);
    } else {
        // An index outside 0 to 4 becomes -1, no choice. The button's sampling is not touched, and
        // no change is reported.
        antiAlias_ = index >= 0 && index <= 4 ? index : -1;
    }
}

void ProjectState::ResetToStartingButton() {
    TZandel start;
    ApplyMainWindowValues(start);
    // Afterwards the style last seen is set before FollowButton runs, so a box without a 3D choice
    // keeps its -1. The other boxes get their values from the reading that follows in
    // ReadProjectIni.
    button_->AssignProperties(start);
    style3DShown_ = button_->_3DStyle();
    FollowButton();
}

void ProjectState::ReadProjectFile(const QString& path, const std::vector<KeyValue>& changes) {
    // Every check comes before anything changes, so the current project stays as it is.
    QByteArray bytes;
    const ReadStatus status = ReadRegularFile(path, kMaxProjectFileSize, &bytes);
    if (status == ReadStatus::TooLarge)
        throw BrevinError(QStringLiteral("%1 is too large to be a project file").arg(path));
    IniFile ini = IniFile::FromBytes(bytes, path);
    // A missing file is no error here: it is read as an empty one, so the keys take their defaults
    // with the given changes laid over them.
    ReadProjectIni(ini, path, status != ReadStatus::Missing, changes,
                   QFileInfo(path).absolutePath());
}

void ProjectState::ReadProjectBytes(const QByteArray& bytes, const QString& name,
                                    const std::vector<KeyValue>& changes) {
    if (bytes.size() > kMaxProjectFileSize)
        throw BrevinError(QStringLiteral("%1 is too large to be a project file").arg(name));
    IniFile ini = IniFile::FromBytes(bytes, name);
    // Bytes have no folder of their own, so relative texture names are looked up from the current
    // directory.
    ReadProjectIni(ini, name, true, changes, QDir::currentPath());
}

void ProjectState::ReadProjectIni(IniFile& ini, const QString& path, bool exists,
                                  const std::vector<KeyValue>& changes,
                                  const QString& textureFolder) {
    // A file that holds none of a project's sections is something else: reading it
    // would only put every setting back to its default. A FIFO or a device is never read.
    const std::vector<KeyValue> keys = KeyValues();
    // One known section is enough to accept the file. The test comes before the changes are
    // written in, as they would add sections to a foreign file and let it pass.
    if (exists && std::none_of(keys.begin(), keys.end(), [&ini](const KeyValue& kv) {
            return ini.SectionExists(kv.section);
        }))
        throw BrevinError(QStringLiteral("%1 is not a project file").arg(path));
    // The changes go into the ini in memory; the file on disk is not written here.
    for (const KeyValue& change : changes)
        ini.WriteString(change.section, change.key, change.value);
    bool cut = false;
    // Decoded just to learn whether lines would be cut; the list itself is read later with the
    // other keys.
    DecodeCaptions(ini.ReadString(kText, QStringLiteral("morecaptions"), QString()), &cut);
    if (cut)
        throw BrevinError(QStringLiteral("%1 has more than %2 caption lines")
                              .arg(path, QString::number(kMaxCaptionLines)));
    // The link list is kept as the captions are, whole or not at all.
    DecodeCaptions(ini.ReadString(QStringLiteral("web"), QStringLiteral("links"), QString()), &cut);
    if (cut)
        throw BrevinError(QStringLiteral("%1 has more than %2 link lines")
                              .arg(path, QString::number(kMaxCaptionLines)));
    // From here on the open project is replaced and there is no way back to it. If the reading
    // fails, what was read so far stays open under the new name, unmarked, and the views are told
    // before the exception goes on.
    try {
        // Every project is read over the same button, the one the editor starts with, so a
        // file gives the same style whatever was open before and however it is opened.
        ResetToStartingButton();
        // Emptied before the keys are read, so no override of the previous project remains if the
        // reading ends early.
        for (ButtonState state : kExtraStates) states_[size_t(state) - 1] = {};
        // Needed before the keys are read, since TexturePath looks up relative texture names in
        // this folder.
        textureFolder_ = textureFolder;
        texturesRead_.clear();
        readingProject_ = true;
        const ScopeExit done([this] { readingProject_ = false; });
        ReadKeys(ini, ReadOptions{});
        for (ButtonState state : kExtraStates)
            states_[size_t(state) - 1] = ReadStateSection(ini, state);
        // Comes after both readings: it goes through the overrides just read and compares their
        // texture names with those of the normal style.
        CheckStateValues();
    } catch (...) {
        ShowProjectTitle(path);
        SetModified(false);
        emit valuesChanged();
        throw;
    }
    ShowProjectTitle(path);
    // The setters have marked the project during the reading, so the mark is cleared last.
    SetModified(false);
}

void ProjectState::WriteProjectFile(const QString& path) {
    // A failed write keeps the modified mark and the previous file name, so the project
    // still counts as unsaved.
    IniFile ini(path);
    // The ini was opened from the same path, so what the file held is there to decide which keys
    // are written. While a state is edited the normal values go into these keys, and the overrides
    // into the sections written next.
    WriteKeys(ini);
    for (ButtonState state : kExtraStates) WriteStateSection(ini, state, State(state));
    ini.UpdateFile();
    ShowProjectTitle(path);
    SetModified(false);
}
