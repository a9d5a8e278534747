#include "project/projectstate.h"

#include <QFileInfo>
#include <algorithm>

#include "export/textures.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/safefile.h"
#include "platform/strtoint.h"

namespace {

// Runs a function when the scope is left, also by an exception.
class ScopeExit {
  public:
    explicit ScopeExit(std::function<void()> f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    std::function<void()> f_;
};

// A choice index as a radio group takes it: below -1 becomes -1 (nothing selected), at or
// past the number of items the last item.
int ChoiceIndex(int index, int count) {
    return std::clamp(index, -1, count - 1);
}

const QString kDimensions = QStringLiteral("dimensions");
const QString kWindow = QStringLiteral("Window");
const QString kColors = QStringLiteral("colors");
const QString kFont = QStringLiteral("font");
const QString kText = QStringLiteral("text");
const QString kGradient = QStringLiteral("gradient");
const QString kGradientT = QStringLiteral("gradientT");
const QString k3d = QStringLiteral("3d");
const QString kShadow = QStringLiteral("shadow");
const QString kFiles = QStringLiteral("files");
const QString kTrans = QStringLiteral("trans");
const QString kTexture = QStringLiteral("texture");
const QString kPaths = QStringLiteral("paths");

}  // namespace

std::optional<QString> IniKeySource::Value(const QString& section, const QString& key) const {
    if (!ini_.ValueExists(section, key)) return std::nullopt;
    return ini_.ReadString(section, key, QString());
}

ProjectDefaults ProjectDefaults::Settings() {
    ProjectDefaults d;
    d.split1 = 239;
    d.background = QStringLiteral("$0052BAD3");
    d.canvas = QStringLiteral("$00848484");
    d.gradientUse = true;
    d.gradientTUse = true;
    return d;
}

ProjectState::ProjectState(QObject* parent)
    : QObject(parent), button_(std::make_unique<TZandel>()) {
    ApplyMainWindowValues(*button_);
    captions_ << button_->Caption();
    // The button reports the exclusion of shadow and gradient back to the boxes.
    connect(button_.get(), &TZandel::ShadowChanged, this, [this](bool) { FollowButton(); });
    connect(button_.get(), &TZandel::GradientChanged, this, [this](bool) { FollowButton(); });
}

void ProjectState::FollowButton() {
    TZandel& b = *button_;
    // A drawn extrusion switches the shadow off when the button renders; doing it here
    // already keeps the boxes, the file and the image in step from the first render on.
    if (b.Shadowed() && (b._3DStyle() == znsdUp || b._3DStyle() == znsdDown) && b._3DDepth() >= 1)
        b.SetShadowed(false);  // reports back here
    const int style3D = style3D_ < 0 && b._3DStyle() == style3DShown_ ? -1 : int(b._3DStyle());
    const bool changed =
        style3D != style3D_ || useShadowBox_ != b.Shadowed() || useGradientBox_ != b.UseGradient();
    style3D_ = style3D;
    style3DShown_ = b._3DStyle();
    useShadowBox_ = b.Shadowed();
    useGradientBox_ = b.UseGradient();
    if (changed) emit valuesChanged();
}

ProjectState::~ProjectState() = default;

void ProjectState::SetModified(bool on) {
    modified_ = on;
    emit modifiedChanged(on);
}

// ---- dimensions ----------------------------------------------------------------------

void ProjectState::SetButtonLeft(int v) {
    button_->SetLeft(v);
}
void ProjectState::SetButtonTop(int v) {
    button_->SetTop(v);
}

void ProjectState::SetWidthBox(int v) {
    widthBox_ = std::clamp(v, 0, 10000);
    button_->SetBreedte(widthBox_);
    Mark();
}

void ProjectState::SetHeightBox(int v) {
    heightBox_ = std::clamp(v, 0, 10000);
    button_->SetHoogte(heightBox_);
    Mark();
}

void ProjectState::SetBorderWidth(int v) {
    button_->SetBorderWidth(std::clamp(v, 0, 1000));
    Mark();
}

void ProjectState::SetBevelWidth(int v) {
    button_->SetBevelWidth(std::clamp(v, 0, 1000));
    Mark();
}

void ProjectState::SetLeftMargin(int v) {
    SetRightMargin(0);
    leftMargin_ = std::clamp(v, -1000, 1000);
    button_->SetLeftMargin(leftMargin_);
    Mark();
}

void ProjectState::SetRightMargin(int v) {
    rightMargin_ = std::clamp(v, -1000, 1000);
    button_->SetRightMargin(rightMargin_);
    Mark();
}

void ProjectState::SetTopMargin(int v) {
    topMargin_ = std::clamp(v, -1000, 1000);
    button_->SetTopMargin(topMargin_);
    Mark();
}

void ProjectState::SetHAlign(int index) {
    hAlign_ = ChoiceIndex(index, 3);
    static constexpr TAlignment kAlign[] = {taLeftJustify, taCenter, taRightJustify};
    if (hAlign_ >= 0) button_->SetAlignment(kAlign[hAlign_]);
    Mark();
}

void ProjectState::SetVAlign(int index) {
    vAlign_ = ChoiceIndex(index, 3);
    static constexpr TTextLayout kLayout[] = {tlTop, tlCenter, tlBottom};
    if (vAlign_ >= 0) button_->SetLayout(kLayout[vAlign_]);
    Mark();
}

void ProjectState::SetButUp(int index) {
    butUp_ = ChoiceIndex(index, 5);
    switch (butUp_) {
        case 0:
        case 1:
        case 2:
            button_->SetBevelInner(butUp_ == 0 ? znbsRaised : butUp_ == 1 ? znbsLowered : znbsNone);
            button_->SetGlossyBorder(false);
            break;
        case 3:
        case 4:
            button_->SetGlossyBorder(true);
            button_->SetGlossyBorderStyle(butUp_ == 3 ? zngbUp : zngbDown);
            break;
        default:
            break;
    }
    Mark();
}

void ProjectState::SetGlossIntens(int v) {
    glossIntens_ = std::clamp(v, 0, 100);
    button_->SetFase(glossIntens_);
    Mark();
}

// ---- colours --------------------------------------------------------------------------

void ProjectState::SetCanvasColor(TColor c) {
    canvasColor_ = c;
    button_->SetCanvasColor(c);
    Mark();
}

void ProjectState::SetFontColor(TColor c) {
    CaptionFont f = button_->Font();
    f.color = c;
    button_->SetFont(f);
    Mark();
}

void ProjectState::SetFaceColor(TColor c) {
    button_->SetColor(c), Mark();
}
void ProjectState::SetBevelUpperColor(TColor c) {
    button_->SetBevelUpperColor(c), Mark();
}
void ProjectState::SetBevelDownColor(TColor c) {
    button_->SetBevelDownColor(c), Mark();
}
void ProjectState::SetBorderColor(TColor c) {
    button_->SetBorderColor(c), Mark();
}
void ProjectState::SetShadowLowerColor(TColor c) {
    button_->SetShadowLowerColor(c), Mark();
}
void ProjectState::SetShadowUpperColor(TColor c) {
    button_->SetShadowUpperColor(c), Mark();
}

// ---- font -----------------------------------------------------------------------------

namespace {
template <typename F>
void EditFont(TZandel& b, F edit) {
    CaptionFont f = b.Font();
    edit(f);
    b.SetFont(f);
}
}  // namespace

void ProjectState::SetFontName(const QString& name) {
    EditFont(*button_, [&](CaptionFont& f) { f.name = name; });
    Mark();
}
void ProjectState::SetFontSize(int points) {
    EditFont(*button_, [&](CaptionFont& f) { f.size = points; });
    Mark();
}
void ProjectState::SetFontCharset(int charset) {
    EditFont(*button_, [&](CaptionFont& f) { f.charset = ((charset % 256) + 256) % 256; });
    Mark();
}
void ProjectState::SetBold(bool on) {
    EditFont(*button_, [&](CaptionFont& f) { f.bold = on; });
    Mark();
}
void ProjectState::SetItalic(bool on) {
    EditFont(*button_, [&](CaptionFont& f) { f.italic = on; });
    Mark();
}
void ProjectState::SetUnderline(bool on) {
    EditFont(*button_, [&](CaptionFont& f) { f.underline = on; });
    Mark();
}

void ProjectState::SetTextStyleIndex(int index) {
    textStyle_ = ChoiceIndex(index, 3);
    if (textStyle_ >= 0) button_->SetTextStyle(TTextStyle(textStyle_));
    Mark();
}

// ---- captions -------------------------------------------------------------------------

void ProjectState::SetCaptions(const QStringList& captions) {
    captions_ = captions;
    button_->SetCaption(captions_.isEmpty() ? QString() : captions_.first());
}

void ProjectState::SetWordwrap(bool on) {
    button_->SetWordwrap(on);
}

// ---- gradients ------------------------------------------------------------------------

void ProjectState::SetUseGradient(bool on) {
    button_->SetUseGradient(on);
    FollowButton();
    Mark();
}

void ProjectState::SetGradKind(int index) {
    gradKind_ = ChoiceIndex(index, 7);
    if (gradKind_ >= 0) button_->SetGradientStyle(TGradientStyle(gradKind_));
    Mark();
}

void ProjectState::SetGradientBegin(TColor c) {
    button_->SetColorBegin(c), Mark();
}
void ProjectState::SetGradientEnd(TColor c) {
    button_->SetColorEnd(c), Mark();
}

void ProjectState::SetUseGradText(bool on) {
    useGradTextBox_ = on;
    button_->SetUseGradText(on);
    Mark();
}

void ProjectState::SetGradKindText(int index) {
    gradKindText_ = ChoiceIndex(index, 3);
    static constexpr TGradientStyleText kKinds[] = {zngsHorizontalT, zngsVerticalT, zngsRectangleT};
    if (gradKindText_ >= 0) button_->SetGradientStyleText(kKinds[gradKindText_]);
    Mark();
}

void ProjectState::SetGradientTextBegin(TColor c) {
    button_->SetBeginClrText(c), Mark();
}
void ProjectState::SetGradientTextEnd(TColor c) {
    button_->SetEndClrText(c), Mark();
}

bool ProjectState::SwapGradientColors() {
    if (!useGradientBox_) return false;
    button_->SwapFaceColors();
    Mark();
    return true;
}

bool ProjectState::SwapGradientTextColors() {
    if (!useGradTextBox_) return false;
    button_->SwapTextColors();
    Mark();
    return true;
}

// ---- 3D and shadow --------------------------------------------------------------------

void ProjectState::SetStyle3D(int index) {
    style3D_ = ChoiceIndex(index, 3);
    if (style3D_ >= 0) button_->Set_3DStyle(T3DStyle(style3D_));
    style3DShown_ = button_->_3DStyle();
    FollowButton();
    Mark();
}

void ProjectState::Set3DColor(TColor c) {
    button_->Set_3DColor(c), Mark();
}
void ProjectState::Set3DDepth(int v) {
    button_->Set_3DDepth(v);
    FollowButton();
    Mark();
}
void ProjectState::SetShadowColor(TColor c) {
    button_->SetShadowColor(c), Mark();
}

void ProjectState::SetBlurIndex(int index) {
    blurIndex_ = ChoiceIndex(index, 6);
    button_->SetBlurRadius(blurIndex_);  // -1 too: the blur treats it like 1
    Mark();
}

void ProjectState::SetShadowX(int v) {
    shadowX_ = std::clamp(v, -20, 20);
    button_->SetShadowX(shadowX_);
    Mark();
}

void ProjectState::SetShadowY(int v) {
    shadowY_ = std::clamp(v, -20, 20);
    button_->SetShadowY(shadowY_);
    Mark();
}

void ProjectState::SetUseShadow(bool on) {
    button_->SetShadowed(on);
    FollowButton();
    Mark();
}

// ---- transparency ---------------------------------------------------------------------

void ProjectState::SetUseTransparent(bool on) {
    useTransparent_ = on;
    button_->SetUseTransparent(on);
    button_->SetTransPercent(transPercent_);
    Mark();
}

void ProjectState::SetTransPercent(int v) {
    transPercent_ = std::clamp(v, 0, 100);
    button_->SetTransPercent(transPercent_);
    Mark();
}

// ---- textures -------------------------------------------------------------------------

void ProjectState::SetTextureButton(bool on) {
    textureButton_ = on;
    button_->SetUseBitMapButton(on);
    Mark();
}

void ProjectState::SetDisplayIndex(int index) {
    displayIndex_ = ChoiceIndex(index, 3);
    if (displayIndex_ >= 0) button_->SetButtonTextureStyle(TButtonTextureStyle(displayIndex_));
    Mark();
}

void ProjectState::SetXPos(int v) {
    xPos_ = std::clamp(v, -100000, 100000);
    button_->SetPosXBBitMap(xPos_);
    Mark();
}

void ProjectState::SetYPos(int v) {
    yPos_ = std::clamp(v, -100000, 100000);
    button_->SetPosYBBitMap(yPos_);
    Mark();
}

void ProjectState::SetImageTransparent(bool on) {
    imageTransparent_ = on;
    button_->SetUseButtonBitMapTransparent(on);
    Mark();
}

void ProjectState::SetTextureText(bool on) {
    textureText_ = on;
    button_->SetUseBitMapText(on);
    Mark();
}

void ProjectState::SetBevelIntensity(int v) {
    bevelIntensity_ = std::clamp(v, 0, 200);
    if (textureButton_) button_->SetBevelIntensity(bevelIntensity_);
    Mark();
}

bool ProjectState::LoadTexture(const QString& path, bool face) {
    QString& file = face ? button_->ButtonTextureFile : button_->TextTextureFile;
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool known = ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "png";
    try {
        // A PNG's single transparent colour plays no part in the texture layers.
        const QImage image = ReadTextureOnce(path);
        if (face)
            button_->SetButtonTexture(&image);
        else
            button_->SetTextTexture(&image);
        file = path;
        Mark();
        return true;
    } catch (const BrevinError& e) {
        // An unknown extension keeps the name; a file that cannot be read is forgotten.
        if (known) {
            file.clear();
        } else {
            file = path;
            Mark();
        }
        if (warn_) warn_(e.message());
        return false;
    }
}

QImage ProjectState::ReadTextureOnce(const QString& path) {
    if (!shareTextureReads_) return ReadTextureFile(path);
    // The size and time are taken before the file is read: a change while it is read
    // makes the next read of it a new one.
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath();
    const qint64 size = info.size(), modified = info.lastModified().toMSecsSinceEpoch();
    if (textureRead_ && !file.isEmpty() && textureRead_->file == file &&
        textureRead_->size == size && textureRead_->modified == modified)
        return textureRead_->image;
    textureRead_.reset();
    QImage image = ReadTextureFile(path);
    if (!file.isEmpty()) textureRead_ = TextureRead{file, size, modified, image};
    return image;
}

void ProjectState::LoadFaceTexture(const QString& path) {
    LoadTexture(path, true);
}
void ProjectState::LoadTextTexture(const QString& path) {
    LoadTexture(path, false);
}

// ---- export ---------------------------------------------------------------------------

void ProjectState::SetTransColor(int index) {
    export_.transColor = ChoiceIndex(index, 6);
}
void ProjectState::SetJpegQuality(int v) {
    export_.jpegQuality = std::clamp(v, 0, 100);
}
void ProjectState::SetSaveAs(int index) {
    export_.format = FormatAt(ChoiceIndex(index, int(Formats().size())));
}

void ProjectState::SetAntiAliasIndex(int index) {
    antiAlias_ = index >= 0 && index <= 4 ? index : -1;
    if (antiAlias_ >= 0) button_->SetSampling(2 * antiAlias_ + 1);
    Mark();
}

// ---- caption list ---------------------------------------------------------------------

QString ProjectState::EncodeCaptions(const QStringList& captions) {
    QStringList parts;
    parts.reserve(captions.size());
    for (const QString& c : captions) {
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

QStringList ProjectState::DecodeCaptions(const QString& value, bool* cut) {
    QStringList out;
    QString current;
    bool quoted = false;
    if (cut) *cut = false;
    // Ends a line; false once the list is full and a line more would follow.
    const auto endLine = [&]() {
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
    endLine();
    return out;
}

// ---- project file ---------------------------------------------------------------------

void ProjectState::ShowProjectTitle(const QString& path) {
    projectFileName_ = path;
    emit titleChanged(Title());
}

std::vector<KeyValue> ProjectState::KeyValues() const {
    std::vector<KeyValue> out;
    out.reserve(71);
    auto str = [&out](const QString& section, const char* key, const QString& value) {
        out.push_back({section, QString::fromLatin1(key), value});
    };
    auto num = [&str](const QString& section, const char* key, int value) {
        str(section, key, QString::number(value));
    };
    auto flag = [&str](const QString& section, const char* key, bool value) {
        str(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    };
    const TZandel& b = *button_;
    const CaptionFont& f = b.Font();
    num(kDimensions, "left", b.Left());
    num(kDimensions, "top", b.Top());
    num(kWindow, "split1", split1_);
    num(kDimensions, "butwidth", b.Width());
    num(kDimensions, "butheight", b.Height());
    num(kDimensions, "bevelwidth", b.BevelWidth());
    num(kDimensions, "borderwidth", b.BorderWidth());
    num(kDimensions, "leftmar", b.LeftMargin());
    num(kDimensions, "rightmar", b.RightMargin());
    num(kDimensions, "topmar", b.TopMargin());
    num(kDimensions, "halign", hAlign_);
    num(kDimensions, "valign", vAlign_);
    num(kDimensions, "butup", butUp_);
    num(kDimensions, "glintens", b.Fase());
    str(kColors, "font", FormatColor(f.color));
    str(kColors, "background", FormatColor(b.Color()));
    str(kColors, "canvas", FormatColor(canvasColor_));
    str(kColors, "uppercolor", FormatColor(b.BevelUpperColor()));
    str(kColors, "downcolor", FormatColor(b.BevelDownColor()));
    str(kColors, "border", FormatColor(b.BorderColor()));
    str(kColors, "slower", FormatColor(b.ShadowLowerColor()));
    str(kColors, "supper", FormatColor(b.ShadowUpperColor()));
    str(kFont, "name", f.name);
    num(kFont, "charset", f.charset & 0xFF);
    num(kFont, "size", f.size);
    flag(kFont, "bold", f.bold);
    flag(kFont, "italic", f.italic);
    flag(kFont, "underline", f.underline);
    num(kFont, "style", textStyle_);
    str(kText, "morecaptions", EncodeCaptions(captions_));
    flag(kText, "wordwrap", b.Wordwrap());
    str(kText, "prefix", naming_.prefix);
    str(kText, "suffix", naming_.suffix);
    flag(kText, "usefix", naming_.useFix);
    flag(kGradient, "use", b.UseGradient());
    str(kGradient, "begincolor", FormatColor(b.ColorBegin()));
    str(kGradient, "endcolor", FormatColor(b.ColorEnd()));
    num(kGradient, "kind", gradKind_);
    flag(kGradientT, "use", b.UseGradText());
    str(kGradientT, "endcolor", FormatColor(b.EndClrText()));
    str(kGradientT, "begincolor", FormatColor(b.BeginClrText()));
    num(kGradientT, "kind", gradKindText_);
    num(kColors, "transcolor", export_.transColor);
    num(k3d, "style", style3D_);
    str(k3d, "color", FormatColor(b._3DColor()));
    num(k3d, "depth", b._3DDepth());
    str(kShadow, "color", FormatColor(b.ShadowColor()));
    num(kShadow, "diam", blurIndex_);
    flag(kShadow, "use", b.Shadowed());
    num(kShadow, "xpos", b.ShadowX());
    num(kShadow, "ypos", b.ShadowY());
    flag(kFiles, "alfabet", naming_.alphaNumeric);
    flag(kFiles, "ufnamech", naming_.useUserName);
    str(kFiles, "ufname", naming_.userName);
    num(kFiles, "jpgcom", export_.jpegQuality);
    num(kFiles, "saveIas", export_.format ? IndexOf(*export_.format) : -1);
    flag(kTrans, "use", b.UseTransparent());
    num(kTrans, "pos", b.TransPercent());
    flag(kTexture, "usebt", b.UseBitMapButton());
    num(kTexture, "kindbt", displayIndex_);
    str(kTexture, "filebt", b.ButtonTextureFile);
    num(kTexture, "posx", b.PosXBBitMap());
    num(kTexture, "posy", b.PosYBBitMap());
    flag(kTexture, "transby", b.UseButtonBitMapTransparent());
    flag(kTexture, "usete", b.UseBitMapText());
    str(kTexture, "filete", b.TextTextureFile);
    num(kTexture, "inten", b.BevelIntensity());
    str(kFiles, "LSI", b.LastImageFile);
    str(kFiles, "LSIS", b.LastSaveFolder);
    num(kFont, "cbAntiAliasFont", antiAlias_);
    flag(kPaths, "use", usePredefPaths_);
    return out;
}

void ProjectState::WriteKeys(IniFile& ini) const {
    for (const KeyValue& kv : KeyValues()) ini.WriteString(kv.section, kv.key, kv.value);
}

void ProjectState::ReadKeys(const IniFile& ini, const ReadOptions& options) {
    ReadKeys(IniKeySource(ini), options);
}

void ProjectState::ReadKeys(const KeySource& source, const ReadOptions& options) {
    TZandel& b = *button_;
    const ProjectDefaults& d = options.defaults;
    auto string = [&](const QString& s, const char* k, const QString& def) {
        return source.Value(s, QString::fromLatin1(k)).value_or(def);
    };
    auto integer = [&](const QString& s, const char* k, int def) {
        const std::optional<QString> v = source.Value(s, QString::fromLatin1(k));
        int32_t out = def;
        if (v && TryStrToInt(v->trimmed(), out)) return int(out);
        return def;
    };
    auto boolean = [&](const QString& s, const char* k, bool def) {
        return integer(s, k, def ? 1 : 0) != 0;
    };
    auto ReadColor = [&](const QString& s, const char* k, const QString& def) {
        return ParseColor(string(s, k, def));
    };

    // 1.-2. Position and size: the boxes show the clamped size, the button takes it whole.
    SetButtonLeft(integer(kDimensions, "left", 20));
    SetButtonTop(integer(kDimensions, "top", 20));
    const int height = integer(kDimensions, "butheight", 86);
    const int width = integer(kDimensions, "butwidth", 316);
    SetHeightBox(height);
    SetWidthBox(width);
    if (options.setSizeDirectly) {
        b.SetWidth(width);
        b.SetHeight(height);
    }
    // 3.
    split1_ = integer(kWindow, "split1", d.split1);
    // 4. The left margin goes before the right one, which it resets.
    SetBevelWidth(integer(kDimensions, "bevelwidth", 4));
    SetBorderWidth(integer(kDimensions, "borderwidth", 0));
    SetLeftMargin(integer(kDimensions, "leftmar", 0));
    SetRightMargin(integer(kDimensions, "rightmar", 0));
    SetTopMargin(integer(kDimensions, "topmar", 0));
    // 5.
    const int halign = integer(kDimensions, "halign", 1);
    const int valign = integer(kDimensions, "valign", 1);
    const int butup = integer(kDimensions, "butup", 0);
    SetGlossIntens(integer(kDimensions, "glintens", 100));
    SetHAlign(halign);
    SetVAlign(valign);
    SetButUp(butup);
    emit valuesChanged();

    // 6. Colours; one that cannot be read ends the reading here.
    SetFontColor(ReadColor(kColors, "font", QStringLiteral("$00D54600")));
    SetFaceColor(ReadColor(kColors, "background", d.background));
    SetCanvasColor(ReadColor(kColors, "canvas", d.canvas));
    SetBevelUpperColor(ReadColor(kColors, "uppercolor", QStringLiteral("$00C8E8F0")));
    SetBevelDownColor(ReadColor(kColors, "downcolor", QStringLiteral("$0034A5C0")));
    SetBorderColor(ReadColor(kColors, "border", QStringLiteral("clRed")));
    SetShadowLowerColor(ReadColor(kColors, "slower", QStringLiteral("clGray")));
    SetShadowUpperColor(ReadColor(kColors, "supper", QStringLiteral("clWhite")));

    // 7. Font.
    {
        CaptionFont f = b.Font();
        f.name = string(kFont, "name", QStringLiteral("Arial"));
        f.size = integer(kFont, "size", 36);
        f.charset = ((integer(kFont, "charset", 0) % 256) + 256) % 256;
        f.bold = boolean(kFont, "bold", true);
        f.italic = boolean(kFont, "italic", false);
        f.underline = boolean(kFont, "underline", false);
        b.SetFont(f);
    }
    SetTextStyleIndex(integer(kFont, "style", 0));

    // 8.-9. Captions and text options.
    SetCaptions(DecodeCaptions(
        string(kText, "morecaptions", QStringLiteral("Brevin 5.0^home page^info^links"))));
    SetWordwrap(boolean(kText, "wordwrap", false));
    naming_.prefix = string(kText, "prefix", QStringLiteral("up_"));
    naming_.suffix = string(kText, "suffix", QString());
    naming_.useFix = boolean(kText, "usefix", true);

    // 10.-11. Gradients.
    SetUseGradient(boolean(kGradient, "use", d.gradientUse));
    const int kind = integer(kGradient, "kind", 1);
    SetGradientBegin(ReadColor(kGradient, "begincolor", QStringLiteral("$00C5F9FE")));
    SetGradientEnd(ReadColor(kGradient, "endcolor", QStringLiteral("$0040B0CC")));
    SetGradKind(kind);
    SetUseGradText(boolean(kGradientT, "use", d.gradientTUse));
    const int kindT = integer(kGradientT, "kind", 1);
    SetGradientTextBegin(ReadColor(kGradientT, "begincolor", QStringLiteral("clWhite")));
    SetGradientTextEnd(ReadColor(kGradientT, "endcolor", QStringLiteral("clYellow")));
    SetGradKindText(kindT);

    // 12.
    SetTransColor(integer(kColors, "transcolor", 5));

    // 13.-14. 3D text, then the shadow, which switches gradient and 3D style off.
    SetStyle3D(integer(k3d, "style", 0));
    Set3DColor(ReadColor(k3d, "color", QStringLiteral("$0046B3CE")));
    Set3DDepth(integer(k3d, "depth", 8));
    SetShadowColor(ReadColor(kShadow, "color", QStringLiteral("clGray")));
    SetBlurIndex(integer(kShadow, "diam", 2));
    SetShadowX(integer(kShadow, "xpos", 3));
    SetShadowY(integer(kShadow, "ypos", 3));
    SetUseShadow(boolean(kShadow, "use", false));

    // 15.
    naming_.alphaNumeric = boolean(kFiles, "alfabet", false);
    naming_.useUserName = boolean(kFiles, "ufnamech", false);
    naming_.userName = string(kFiles, "ufname", QStringLiteral("set user filename"));
    SetJpegQuality(integer(kFiles, "jpgcom", 75));
    SetSaveAs(integer(kFiles, "saveIas", 0));

    // 16.
    SetUseTransparent(boolean(kTrans, "use", false));
    SetTransPercent(integer(kTrans, "pos", 45));

    // 17. Textures, after the size: they are prepared at the button's size. A file named
    // for both is read once.
    {
        shareTextureReads_ = true;
        const ScopeExit stopSharing([this] {
            shareTextureReads_ = false;
            textureRead_.reset();
        });
        SetTextureButton(boolean(kTexture, "usebt", false));
        SetDisplayIndex(integer(kTexture, "kindbt", 2));
        b.ButtonTextureFile = string(kTexture, "filebt", QString());
        if (!b.ButtonTextureFile.isEmpty() && QFileInfo(b.ButtonTextureFile).isFile())
            LoadFaceTexture(b.ButtonTextureFile);
        else
            b.ButtonTextureFile.clear();
        SetXPos(integer(kTexture, "posx", 0));
        SetYPos(integer(kTexture, "posy", 0));
        SetImageTransparent(boolean(kTexture, "transby", true));
        SetTextureText(boolean(kTexture, "usete", false));
        b.TextTextureFile = string(kTexture, "filete", QString());
        if (!b.TextTextureFile.isEmpty() && QFileInfo(b.TextTextureFile).isFile())
            LoadTextTexture(b.TextTextureFile);
        else
            b.TextTextureFile.clear();
        SetBevelIntensity(integer(kTexture, "inten", 50));
    }

    // 18.-20.
    if (options.readLastFiles) {
        b.LastImageFile = string(kFiles, "LSI", QString());
        b.LastSaveFolder = string(kFiles, "LSIS", QString());
    }
    const int antiAlias = integer(kFont, "cbAntiAliasFont", 0);
    if (options.applyAntiAlias) {
        SetAntiAliasIndex(antiAlias);
    } else {
        antiAlias_ = antiAlias >= 0 && antiAlias <= 4 ? antiAlias : -1;
    }
    usePredefPaths_ = boolean(kPaths, "use", false);
    emit valuesChanged();
}

void ProjectState::ResetToStartingButton() {
    TZandel start;
    ApplyMainWindowValues(start);
    button_->AssignProperties(start);
    style3DShown_ = button_->_3DStyle();
    FollowButton();
}

void ProjectState::ReadProjectFile(const QString& path) {
    // Every check comes before anything changes, so the current project stays as it is.
    QByteArray bytes;
    const ReadStatus status = ReadRegularFile(path, kMaxProjectFileSize, &bytes);
    if (status == ReadStatus::TooLarge)
        throw BrevinError(QStringLiteral("%1 is too large to be a project file").arg(path));
    const IniFile ini = IniFile::FromBytes(bytes, path);
    // A file that holds none of a project's sections is something else: reading it
    // would only put every setting back to its default. A FIFO or a device is never read.
    const std::vector<KeyValue> keys = KeyValues();
    if (status != ReadStatus::Missing &&
        std::none_of(keys.begin(), keys.end(),
                     [&ini](const KeyValue& kv) { return ini.SectionExists(kv.section); }))
        throw BrevinError(QStringLiteral("%1 is not a project file").arg(path));
    bool cut = false;
    DecodeCaptions(ini.ReadString(kText, QStringLiteral("morecaptions"), QString()), &cut);
    if (cut)
        throw BrevinError(QStringLiteral("%1 has more than %2 caption lines")
                              .arg(path, QString::number(kMaxCaptionLines)));
    try {
        // Every project is read over the same button, the one the editor starts with, so a
        // file gives the same style whatever was open before and however it is opened.
        ResetToStartingButton();
        ReadKeys(ini, ReadOptions{});
    } catch (...) {
        ShowProjectTitle(path);
        SetModified(false);
        emit valuesChanged();
        throw;
    }
    ShowProjectTitle(path);
    SetModified(false);
}

void ProjectState::WriteProjectFile(const QString& path) {
    // A failed write keeps the modified mark and the previous file name, so the project
    // still counts as unsaved.
    IniFile ini(path);
    WriteKeys(ini);
    ini.UpdateFile();
    ShowProjectTitle(path);
    SetModified(false);
}
