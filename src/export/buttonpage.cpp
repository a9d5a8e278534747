#include "export/buttonpage.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

#include "export/exportoptions.h"
#include "export/previewpage.h"

namespace {

bool IsOn(const PageButton& button, int state) {
    return !button.files[size_t(state)].isEmpty();
}

int Width(const PageButton& button, int state) {
    return std::max(0, button.widths[size_t(state)]);
}

int Height(const PageButton& button, int state) {
    return std::max(0, button.heights[size_t(state)]);
}

QString Px(int value) {
    return value == 0 ? QStringLiteral("0") : QStringLiteral("%1px").arg(value);
}

// The scales above the base, ascending and each once, whatever order the options list them
// in.
std::vector<int> FurtherScales(const PageOptions& options) {
    std::vector<int> scales;
    for (const int scale : options.scales)
        if (scale > std::max(1, options.baseScale)) scales.push_back(scale);
    std::sort(scales.begin(), scales.end());
    scales.erase(std::unique(scales.begin(), scales.end()), scales.end());
    return scales;
}

// The letters and digits of the core, lower-cased, each run of anything else one "-"
// between them; "button" when none is left.
QString ClassCore(const QString& core) {
    QString out;
    bool gap = false;
    for (const QChar ch : core) {
        char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            if (gap && !out.isEmpty()) out += u'-';
            out += QChar(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return out.isEmpty() ? QStringLiteral("button") : out;
}

// url("...") of a file relative to the page. The name is made a relative URL first: every
// byte except letters, digits, "-._~", "/" and "@" is percent-encoded, so a ":", "?", "#" or
// "%" of the name is read as part of the file name, and a leading "/" gets "./" so that the
// name stays inside the page's folder. Then every character that could end the string or
// the line is a CSS escape, whatever the encoding above has left.
QString CssUrl(const QString& file) {
    QString url = QString::fromLatin1(QUrl::toPercentEncoding(file, "/@"));
    if (url.startsWith(u'/')) url.prepend(QLatin1String("."));
    QString out;
    for (const QChar ch : url) {
        const char16_t c = ch.unicode();
        if (c == u'"' || c == u'\\' || c < 0x20 || c >= 0x7F) {
            out += QStringLiteral("\\%1 ").arg(quint32(c), 0, 16);
        } else {
            out += ch;
        }
    }
    return QStringLiteral("url(\"") + out + QStringLiteral("\")");
}

// The file name with its extension (from the last '.' after the last '/') replaced.
QString WithExtension(const QString& file, const QString& extension) {
    const qsizetype slash = file.lastIndexOf(u'/');
    const qsizetype dot = file.lastIndexOf(u'.');
    return (dot > slash ? file.left(dot) : file) + extension;
}

// The media type of an image file by its extension, for image-set()'s type().
QString MediaType(const QString& file) {
    const QString name = file.toLower();
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    QString extension = dot > slash ? name.mid(dot + 1) : QString();
    if (extension == QLatin1String("jpg")) extension = QStringLiteral("jpeg");
    return QStringLiteral("image/") + extension;
}

using Declarations = QStringList;

// The background-image declarations of an image: its url() alone, which every browser
// reads; with further scales -webkit-image-set() for the browsers that know only that form,
// then image-set(). With a fallback format the plain url() and -webkit-image-set() name the
// fallback's files, and image-set() lists the images' own files with their type() first,
// then the fallback's, so that a browser takes the first type it can show.
// `file` is the name at scale 1; the images begin at scale `base`.
Declarations ImageDeclarations(const QString& file, const std::vector<int>& scales, int base,
                               const QString& fallbackExtension) {
    const QString fallback =
        fallbackExtension.isEmpty() || file.endsWith(fallbackExtension, Qt::CaseInsensitive)
            ? QString()
            : WithExtension(file, fallbackExtension);
    const QString plainFile = fallback.isEmpty() ? file : fallback;
    Declarations out = {QStringLiteral("background-image: ") +
                        CssUrl(ScaledFileName(plainFile, base))};
    if (scales.empty() && fallback.isEmpty()) return out;
    std::vector<int> all = {base};
    all.insert(all.end(), scales.begin(), scales.end());
    const auto set = [&](const QString& name, bool typed) {
        QStringList entries;
        const QString type =
            typed ? QStringLiteral(" type(\"") + MediaType(name) + QStringLiteral("\")")
                  : QString();
        for (const int scale : all)
            entries +=
                CssUrl(ScaledFileName(name, scale)) + type + QStringLiteral(" %1x").arg(scale);
        return entries;
    };
    if (!scales.empty()) {
        out += QStringLiteral("background-image: -webkit-image-set(") +
               set(plainFile, false).join(QLatin1String(", ")) + u')';
    }
    const QStringList entries =
        fallback.isEmpty() ? set(file, false) : set(file, true) + set(fallback, true);
    out +=
        QStringLiteral("background-image: image-set(") + entries.join(QLatin1String(", ")) + u')';
    return out;
}

Declarations SizeDeclarations(int width, int height) {
    return {QStringLiteral("width: ") + Px(width), QStringLiteral("height: ") + Px(height)};
}

QString BackgroundSize(int width, int height) {
    return QStringLiteral("background-size: ") + Px(width) + u' ' + Px(height);
}

// A rule: one declaration on the selector's line, more one to a line, indented by a tab.
// An empty declaration is an empty line (between custom properties and the rest).
QString Rule(const QString& selector, const Declarations& declarations,
             const QString& indent = QString()) {
    if (declarations.isEmpty()) return {};
    if (declarations.size() == 1)
        return indent + selector + QStringLiteral(" { ") + declarations[0] +
               QStringLiteral("; }\n");
    // A rule of several lines has an empty line before it (but as the first of its block).
    QString out = QStringLiteral("\n") + indent + selector + QStringLiteral(" {\n");
    for (const QString& declaration : declarations) {
        out += declaration.isEmpty() ? QStringLiteral("\n")
                                     : indent + u'\t' + declaration + QStringLiteral(";\n");
    }
    return out + indent + QStringLiteral("}\n");
}

// How a page shows a state: the selector its rules append to a button's class; "" for the
// normal state. Focus is shown on :focus-visible (and :focus where that is unknown),
// disabled on the class "is-disabled".
enum class Role { Normal, Hover, Focus, Pressed, Disabled, Other };

Role RoleOf(const StateRow& row) {
    const QLatin1String section(row.section);
    if (row.state == ButtonState::Normal) return Role::Normal;
    if (section == QLatin1String("hover")) return Role::Hover;
    if (section == QLatin1String("focus")) return Role::Focus;
    if (section == QLatin1String("pressed")) return Role::Pressed;
    if (section == QLatin1String("disabled")) return Role::Disabled;
    return Role::Other;
}

// The state of a role that a button has on, -1 for none.
int StateOf(const PageButton& button, Role role) {
    for (const StateRow& row : kStateRows)
        if (RoleOf(row) == role && IsOn(button, int(row.state))) return int(row.state);
    return -1;
}

// The declarations of one button: its box and its image (the same rule without margins),
// per state.
struct StateLook {
    Declarations box, image;
    bool operator==(const StateLook&) const = default;
};

struct ButtonLook {
    // Per state only what differs from the normal state (the normal state's whole look);
    // `full` has every size of the state as well, for a state that has to undo another's.
    std::array<StateLook, kButtonStates> states, full;
    std::array<bool, kButtonStates> on{};
    // The custom properties of the button's class that name its images ("--h: url(...)"),
    // see CssWriter::ShareImages.
    Declarations properties;
};

// The custom property that names a state's image in a button's class: "--" and the first
// letter of its section ("--h" for hover); every state's is another.
QString PropertyOf(const StateRow& row) {
    return QStringLiteral("--") + QLatin1Char(row.section[0]);
}

// The one "background-image: ..." of a state's declarations, -1 for none or more than one.
qsizetype TheImage(const Declarations& declarations) {
    qsizetype at = -1;
    for (qsizetype k = 0; k < declarations.size(); ++k) {
        if (!declarations[k].startsWith(QLatin1String("background-image: "))) continue;
        if (at >= 0) return -1;
        at = k;
    }
    return at;
}

// Everything a button's rules would hold, before what all buttons share is taken out.
ButtonLook LookOf(const PageButton& button, const PageOptions& options,
                  const std::vector<int>& scales) {
    const int base = std::max(1, options.baseScale);
    // Images larger than the button are drawn at its size.
    const bool sized = !scales.empty() || base > 1;
    const int normal = int(ButtonState::Normal);
    const ImageMargins& room = options.margins;
    const bool overflows = !room.IsNull();
    const auto imageWidth = [&](int s) {
        return Width(button, s) + (overflows ? room.left + room.right : 0);
    };
    const auto imageHeight = [&](int s) {
        return Height(button, s) + (overflows ? room.top + room.bottom : 0);
    };
    // A sheet holds the states that are on, top to bottom; it is named by each of them.
    QString sheet;
    int sheetWidth = 0, sheetHeight = 0;
    std::array<int, kButtonStates> top{};
    for (const StateRow& row : kStateRows) {
        const int s = int(row.state);
        if (!IsOn(button, s)) continue;
        if (sheet.isEmpty()) sheet = button.files[size_t(s)];
        top[size_t(s)] = sheetHeight;
        sheetWidth = std::max(sheetWidth, imageWidth(s));
        sheetHeight += imageHeight(s);
    }

    ButtonLook look;
    const QString image = options.sprite ? sheet : button.files[size_t(normal)];
    StateLook& first = look.states[size_t(normal)];
    look.on[size_t(normal)] = true;
    first.box = SizeDeclarations(Width(button, normal), Height(button, normal));
    if (overflows) first.image = SizeDeclarations(imageWidth(normal), imageHeight(normal));
    if (!image.isEmpty()) {
        first.image += ImageDeclarations(image, scales, base, options.fallbackExtension);
        if (sized) {
            first.image += options.sprite ? BackgroundSize(sheetWidth, sheetHeight)
                                          : BackgroundSize(imageWidth(normal), imageHeight(normal));
        }
    }
    for (const StateRow& row : kStateRows) {
        const int s = int(row.state);
        if (s == normal || !IsOn(button, s)) continue;
        look.on[size_t(s)] = true;
        StateLook& state = look.states[size_t(s)];
        StateLook& full = look.full[size_t(s)];
        // Only what differs from the normal state.
        const bool boxDiffers = Width(button, s) != Width(button, normal) ||
                                Height(button, s) != Height(button, normal);
        const bool imageDiffers =
            imageWidth(s) != imageWidth(normal) || imageHeight(s) != imageHeight(normal);
        full.box = SizeDeclarations(Width(button, s), Height(button, s));
        if (boxDiffers) state.box = full.box;
        if (overflows) {
            full.image = SizeDeclarations(imageWidth(s), imageHeight(s));
            if (imageDiffers) state.image = full.image;
        }
        Declarations drawn;
        if (options.sprite) {
            drawn += QStringLiteral("background-position: 0 ") + Px(-top[size_t(s)]);
        } else {
            drawn +=
                ImageDeclarations(button.files[size_t(s)], scales, base, options.fallbackExtension);
        }
        state.image += drawn;
        full.image += drawn;
        if (sized && !options.sprite) {
            full.image += BackgroundSize(imageWidth(s), imageHeight(s));
            if (imageDiffers) state.image += full.image.back();
        }
    }
    return look;
}

// The page's CSS, built rule by rule.
class CssWriter {
  public:
    CssWriter(const std::vector<PageButton>& buttons, const PageOptions& options)
        : buttons_(buttons),
          options_(options),
          names_(PageClassNames(buttons, options.baseClass)),
          base_(QLatin1Char('.') + BaseClassOf(options)),
          overflows_(!options.margins.IsNull()) {
        const std::vector<int> scales = FurtherScales(options);
        for (const PageButton& button : buttons) looks_.push_back(LookOf(button, options, scales));
        if (!options.sprite && buttons.size() > 1) {
            sets_ = !scales.empty() && ShareImageSets(scales);
            if (!sets_) ShareImages();
        }
    }

    QString Css() {
        Shared();
        for (size_t i = 0; i < buttons_.size(); ++i) css_ += ButtonRules(i);
        if (sets_) return SetsCss();
        // Focus with the hover look is the same rule.
        if (FocusIsHover()) {
            WriteRole(Role::Hover, {QStringLiteral(":hover"), QStringLiteral(":focus-visible")});
        } else {
            WriteRole(Role::Hover, {QStringLiteral(":hover")});
            WriteRole(Role::Focus, {QStringLiteral(":focus-visible")});
        }
        // A browser that does not know :focus-visible shows the focus look on :focus; one
        // that knows it never reads this, and a click does not show it there.
        // Such a browser knows no image-set() without prefix either: the block leaves it out.
        const QString fallback =
            RoleRules(Role::Focus, {QStringLiteral(":focus")}, QStringLiteral("\t"), {}, true);
        if (!fallback.isEmpty()) {
            css_ += QStringLiteral("\n@supports not selector(:focus-visible) {\n") +
                    (fallback.startsWith(u'\n') ? fallback.mid(1) : fallback) +
                    QStringLiteral("}\n");
        }
        WriteRole(Role::Pressed, {QStringLiteral(":active")});
        // Disabled buttons take no pointer: no hover, no press; their rules come last, so
        // that they hold against every state's.
        bool disabled = false;
        for (const PageButton& button : buttons_)
            disabled = disabled || button.disabled || StateOf(button, Role::Disabled) >= 0;
        if (disabled) {
            const QString rules = RoleRules(Role::Disabled, {QStringLiteral(".is-disabled")}, {},
                                            {QStringLiteral("pointer-events: none")});
            // (A rule of several lines begins with an empty line.)
            if (!rules.startsWith(base_ + QStringLiteral(".is-disabled ")) &&
                !rules.startsWith(QStringLiteral("\n") + base_ + QStringLiteral(".is-disabled ")))
                css_ += Rule(base_ + QStringLiteral(".is-disabled"),
                             {QStringLiteral("pointer-events: none")});
            css_ += rules;
        }
        for (const StateRow& row : kStateRows)
            if (RoleOf(row) == Role::Other && *row.selector)
                WriteState(int(row.state), QLatin1String(row.selector));
        return css_.startsWith(u'\n') ? css_.mid(1) : css_;
    }

  private:
    // The custom properties of a state: "--h" its image at the base scale, "--h2" at 2x
    // (`scales_[k]`); with a fallback format those name its files, and "--hw", "--hw2" the
    // images' own (the first letter of their extension: "--ha" for AVIF).
    QString ScaleProperty(const StateRow& row, size_t k, bool own = false) const {
        return PropertyOf(row) + (own ? ownMark_ : QString()) +
               (k == 0 ? QString() : QString::number(scales_[k]));
    }

    // The property the state rules set to the image drawn now: "--i", "--i2", "--iw", ...
    QString CurrentProperty(size_t k, bool own = false) const {
        return ScaleProperty(kStateRows[0], k, own).replace(2, 1, u'i');
    }

    // Separate files at further scales repeat each image's url() in its -webkit-image-set()
    // and its image-set(), and that for each state of each button. Instead, where every
    // button has the same states at the normal state's size, each file is named once, in a
    // custom property of the button's class ("--h" at the base scale, "--h2" at 2x), the
    // state rules of the base class only say which state's properties are the image now
    // ("--i", "--i2"), and three declarations on the base class draw it:
    //   .b { --i: var(--n); --i2: var(--n2); background-image: var(--i); }
    //   .b:hover { --i: var(--h); --i2: var(--h2); }
    //   @supports (background-image: image-set(url("x") 1x)) {
    //       .b { background-image: image-set(var(--i) 1x, var(--i2) 2x); }
    //   }
    // A var() in an image-set() that the browser does not know is no error when the sheet is
    // read, only when the page is drawn, and then leaves no image (the url() before it does
    // not hold instead): so each image-set() stands in a block for the browsers that know it.
    // With margins "::before" inherits the properties and draws the image. With a fallback
    // format image-set() lists the images' own files, then the fallback's, each with its
    // type(), which the same rule names for every button: every image has to be of one type.
    bool ShareImageSets(const std::vector<int>& scales) {
        const int base = std::max(1, options_.baseScale);
        scales_ = {base};
        scales_.insert(scales_.end(), scales.begin(), scales.end());
        const QString& extension = options_.fallbackExtension;
        const QString& first = buttons_[0].files[0];
        if (!extension.isEmpty() && !first.isEmpty() &&
            !first.endsWith(extension, Qt::CaseInsensitive)) {
            ownType_ = MediaType(first);
            fallbackType_ = MediaType(extension);
            ownMark_ = ownType_.mid(6, 1);
        }
        std::vector<ButtonLook> tried = looks_;
        for (size_t i = 0; i < tried.size(); ++i) {
            ButtonLook& look = tried[i];
            if (look.on != tried[0].on || buttons_[i].files[0].isEmpty()) return false;
            for (const StateRow& row : kStateRows) {
                const size_t s = size_t(row.state);
                if (!look.on[s]) continue;
                const QString& file = buttons_[i].files[s];
                const bool fallback =
                    !extension.isEmpty() && !file.endsWith(extension, Qt::CaseInsensitive);
                if (fallback != !ownType_.isEmpty() || (fallback && MediaType(file) != ownType_))
                    return false;
                const Declarations images =
                    ImageDeclarations(file, scales, base, options_.fallbackExtension);
                Declarations& image = look.states[s].image;
                if (s != 0) {
                    // Only the image differs from the normal state.
                    if (!look.states[s].box.isEmpty() || image != images) return false;
                    image.clear();
                    look.full[s].image.clear();
                } else {
                    for (const QString& declaration : images)
                        if (image.removeAll(declaration) != 1) return false;
                }
                const QString plain = fallback ? WithExtension(file, extension) : file;
                for (size_t k = 0; k < scales_.size(); ++k)
                    look.properties += ScaleProperty(row, k) + QStringLiteral(": ") +
                                       CssUrl(ScaledFileName(plain, scales_[k]));
                for (size_t k = 0; k < scales_.size() && fallback; ++k)
                    look.properties += ScaleProperty(row, k, true) + QStringLiteral(": ") +
                                       CssUrl(ScaledFileName(file, scales_[k]));
            }
        }
        looks_ = std::move(tried);
        return true;
    }

    // The declarations that make a state's images the one drawn.
    Declarations Current(const StateRow& row) const {
        Declarations out;
        for (const bool own : {false, true}) {
            if (own && ownType_.isEmpty()) break;
            for (size_t k = 0; k < scales_.size(); ++k)
                out += CurrentProperty(k, own) + QStringLiteral(": var(") +
                       ScaleProperty(row, k, own) + u')';
        }
        return out;
    }

    // The row of a role that every button has on (ShareImageSets), nullptr for none.
    const StateRow* RowOf(Role role) const {
        for (const StateRow& row : kStateRows)
            if (RoleOf(row) == role && looks_[0].on[size_t(row.state)]) return &row;
        return nullptr;
    }

    // The rest of the sheet with the images in ShareImageSets's properties.
    QString SetsCss() {
        const QString drawn = base_ + (overflows_ ? QStringLiteral("::before") : QString());
        for (const char* form : {"-webkit-image-set", "image-set"}) {
            // The prefixed form knows no type(): it lists the fallback's files alone; a
            // browser that knows image-set() but not type() keeps it.
            const bool typed = !ownType_.isEmpty() && QLatin1String(form) == "image-set";
            const auto type = [&](const QString& media) {
                return typed ? QStringLiteral(" type(\"") + media + QStringLiteral("\")")
                             : QString();
            };
            QStringList entries;
            for (const bool own : {true, false}) {
                if (own && !typed) continue;
                for (size_t k = 0; k < scales_.size(); ++k)
                    entries += QStringLiteral("var(") + CurrentProperty(k, own) + u')' +
                               type(own ? ownType_ : fallbackType_) +
                               QStringLiteral(" %1x").arg(scales_[k]);
            }
            css_ += QStringLiteral("\n@supports (background-image: ") + QLatin1String(form) +
                    QStringLiteral("(url(\"x\")") + type(fallbackType_) +
                    QStringLiteral(" 1x)) {\n") +
                    Rule(drawn,
                         {QStringLiteral("background-image: ") + QLatin1String(form) + u'(' +
                          entries.join(QLatin1String(", ")) + u')'},
                         QStringLiteral("\t")) +
                    QStringLiteral("}\n");
        }
        const StateRow* hover = RowOf(Role::Hover);
        const StateRow* focus = RowOf(Role::Focus);
        if (!focus) focus = hover;
        if (hover && focus == hover) {
            css_ +=
                Rule(base_ + QStringLiteral(":hover, ") + base_ + QStringLiteral(":focus-visible"),
                     Current(*hover));
        } else {
            if (hover) css_ += Rule(base_ + QStringLiteral(":hover"), Current(*hover));
            if (focus) css_ += Rule(base_ + QStringLiteral(":focus-visible"), Current(*focus));
        }
        if (focus) {
            const QString rule =
                Rule(base_ + QStringLiteral(":focus"), Current(*focus), QStringLiteral("\t"));
            css_ += QStringLiteral("\n@supports not selector(:focus-visible) {\n") +
                    (rule.startsWith(u'\n') ? rule.mid(1) : rule) + QStringLiteral("}\n");
        }
        if (const StateRow* pressed = RowOf(Role::Pressed))
            css_ += Rule(base_ + QStringLiteral(":active"), Current(*pressed));
        bool disabled = false;
        for (const PageButton& button : buttons_) disabled = disabled || button.disabled;
        const StateRow* looks = RowOf(Role::Disabled);
        if (disabled || looks) {
            Declarations declarations;
            if (looks) declarations = Current(*looks) + Declarations{QString()};
            css_ += Rule(base_ + QStringLiteral(".is-disabled"),
                         declarations + Declarations{QStringLiteral("pointer-events: none")});
        }
        for (const StateRow& row : kStateRows)
            if (RoleOf(row) == Role::Other && *row.selector && looks_[0].on[size_t(row.state)])
                css_ += Rule(base_ + QLatin1String(row.selector), Current(row));
        return css_.startsWith(u'\n') ? css_.mid(1) : css_;
    }

    // Separate files give each button a rule per state with its own image, and the keyboard's
    // focus the hover image again. Instead, each image is named once, in a custom property
    // of the button's class, and the state's rule reads it, one rule on the base class when
    // the state is then alike for every button:
    //   .b-home { --n: url("home.png"); --h: url("home_hover.png"); }
    //   .b:hover, .b:focus-visible { background-image: var(--h); }
    // A var() that names no property is invalid when the page is drawn and leaves no image
    // (no earlier declaration holds instead), so a state goes through its property only when
    // every button has it; and an image of more than one declaration (the url() then
    // image-set() of further scales, each for the browsers that know no later one) keeps
    // its own declarations. The normal image goes through "--n" when any state does.
    void ShareImages() {
        bool any = false;
        for (const StateRow& row : kStateRows) {
            const int s = int(row.state);
            if (row.state == ButtonState::Normal) continue;
            std::vector<ButtonLook> tried = looks_;
            const QString read = QStringLiteral("background-image: var(") + PropertyOf(row) + u')';
            bool alike = true;
            for (ButtonLook& look : tried) {
                StateLook& state = look.states[size_t(s)];
                StateLook& full = look.full[size_t(s)];
                const qsizetype at = TheImage(state.image), fullAt = TheImage(full.image);
                if (!look.on[size_t(s)] || at < 0 || fullAt < 0 ||
                    state.image[at] != full.image[fullAt]) {
                    alike = false;
                    break;
                }
                look.properties += PropertyOf(row) + state.image[at].mid(16);
                state.image[at] = read;
                full.image[fullAt] = read;
                alike = state == tried[0].states[size_t(s)];
                if (!alike) break;
            }
            if (!alike) continue;
            looks_ = std::move(tried);
            any = true;
        }
        if (!any) return;
        for (ButtonLook& look : looks_) {
            Declarations& image = look.states[0].image;
            const qsizetype at = TheImage(image);
            if (at < 0) continue;
            look.properties.prepend(PropertyOf(kStateRows[0]) + image[at].mid(16));
            image[at] = QStringLiteral("background-image: var(") + PropertyOf(kStateRows[0]) + u')';
        }
    }

    // A button's own rules: its custom properties first (an empty line between them and the
    // declarations), on the rule of its image.
    QString ButtonRules(size_t i) const {
        const ButtonLook& look = looks_[i];
        const auto withProperties = [&](const Declarations& declarations) {
            Declarations out = look.properties;
            if (!out.isEmpty() && !declarations.isEmpty()) out += QString();
            return out + declarations;
        };
        if (!overflows_)
            return Rule(Selector(i), withProperties(look.states[0].box + look.states[0].image));
        // The state rules set "--i" on the button, where the properties it reads have to be.
        if (sets_)
            return Rule(Selector(i), withProperties(look.states[0].box)) +
                   Rule(Selector(i) + QStringLiteral("::before"), look.states[0].image);
        return Rule(Selector(i), look.states[0].box) +
               Rule(Selector(i) + QStringLiteral("::before"), withProperties(look.states[0].image));
    }

    static QString BaseClassOf(const PageOptions& options) {
        return options.baseClass.isEmpty() ? QStringLiteral("b") : options.baseClass;
    }

    QString Selector(size_t i) const { return QLatin1Char('.') + names_[qsizetype(i)]; }

    // The normal state's declarations that every button has alike go to the base class.
    void Shared() {
        Declarations box = {QStringLiteral("display: inline-block"),
                            QStringLiteral("position: relative")};
        Declarations drawn;
        if (overflows_) {
            const ImageMargins& room = options_.margins;
            drawn = {QStringLiteral("content: \"\""), QStringLiteral("position: absolute"),
                     QStringLiteral("left: ") + Px(-room.left),
                     QStringLiteral("top: ") + Px(-room.top),
                     QStringLiteral("pointer-events: none")};
        }
        Declarations& image = overflows_ ? drawn : box;
        if (sets_) {
            // The normal state's images are drawn until a state's rule says otherwise.
            box = Current(kStateRows[0]) + Declarations{QString()} + box;
            image += QStringLiteral("background-image: var(--i)");
        }
        image += QStringLiteral("background-repeat: no-repeat");
        for (const char* property : {"width", "height", "background-size", "background-image"}) {
            for (bool onImage : {false, true}) {
                std::optional<QString> common;
                bool alike = true;
                for (const ButtonLook& look : looks_) {
                    const Declarations& from = onImage ? look.states[0].image : look.states[0].box;
                    std::optional<QString> value;
                    for (const QString& d : from)
                        if (d.startsWith(QLatin1String(property) + QStringLiteral(": "))) value = d;
                    if (!value || (common && *common != *value)) {
                        alike = false;
                        break;
                    }
                    common = value;
                }
                // A button's own image stays in its class, also where every button has it.
                if (!alike || !common ||
                    (common->startsWith(QLatin1String("background-image: ")) &&
                     !common->contains(QLatin1String("var("))))
                    continue;
                (onImage && overflows_ ? drawn : box) += *common;
                for (ButtonLook& look : looks_)
                    (onImage ? look.states[0].image : look.states[0].box).removeAll(*common);
            }
        }
        css_ += Rule(base_, box);
        if (overflows_) css_ += Rule(base_ + QStringLiteral("::before"), drawn);
        // The caption hidden from sight but left to screen readers.
        css_ +=
            Rule(base_ + QStringLiteral(" > span"),
                 {QStringLiteral("position: absolute"), QStringLiteral("width: 1px"),
                  QStringLiteral("height: 1px"), QStringLiteral("overflow: hidden"),
                  QStringLiteral("clip-path: inset(50%)"), QStringLiteral("white-space: nowrap")});
        // The menu: a row without gaps, wrapped where the page is narrow. Its items are flex
        // boxes, no list items, and so have no marker (and keep the list's role).
        css_ += Rule(QLatin1Char('.') + NavClass(),
                     {QStringLiteral("display: flex"), QStringLiteral("flex-wrap: wrap"),
                      QStringLiteral("margin: 0"), QStringLiteral("padding: 0")});
        css_ += Rule(QLatin1Char('.') + NavClass() + QStringLiteral(" > li"),
                     {QStringLiteral("display: flex")});
        // A blank caption's image is no link: no hover, no press.
        bool blank = false;
        for (const PageButton& button : buttons_)
            blank = blank || button.caption.trimmed().isEmpty();
        if (blank)
            css_ += Rule(QStringLiteral("span") + base_, {QStringLiteral("pointer-events: none")});
    }

    QString NavClass() const { return BaseClassOf(options_) + QStringLiteral("-nav"); }

    // The rules of one look on `selector` with each of the pseudo-classes (a list of
    // selectors on one line): the box's on them, the image's on them or on their "::before".
    QString Rules(const QString& selector, const StateLook& look, const QString& indent,
                  const QStringList& pseudos = {QString()}) const {
        const auto list = [&](const QString& after) {
            QStringList selectors;
            for (const QString& pseudo : pseudos) selectors += selector + pseudo + after;
            return selectors.join(QLatin1String(", "));
        };
        if (!overflows_) return Rule(list({}), look.box + look.image, indent);
        return Rule(list({}), look.box, indent) +
               Rule(list(QStringLiteral("::before")), look.image, indent);
    }

    // The look of a role for a button: its own state's, for focus without a focus state the
    // hover state's; nothing when it has neither.
    std::optional<StateLook> RoleLook(size_t i, Role role) const {
        int s = StateOf(buttons_[i], role);
        if (s < 0 && role == Role::Focus) s = StateOf(buttons_[i], Role::Hover);
        if (s < 0) return std::nullopt;
        // A disabled button undoes whatever a hover or a press would change.
        return role == Role::Disabled ? looks_[i].full[size_t(s)] : looks_[i].states[size_t(s)];
    }

    // The rules of a role: one rule on the base class when every button shows it alike,
    // else one per button that has it.
    // `legacy`: without the unprefixed image-set(), for the browsers that know only the rest.
    // `pseudos`: the pseudo-classes (or classes) the rules hold on, one selector each.
    QString RoleRules(Role role, const QStringList& pseudos, const QString& indent,
                      const Declarations& shared = {}, bool legacy = false) const {
        std::vector<std::optional<StateLook>> looks;
        for (size_t i = 0; i < buttons_.size(); ++i) {
            std::optional<StateLook> look = RoleLook(i, role);
            if (look && legacy) {
                look->image.removeIf([](const QString& d) {
                    return d.startsWith(QLatin1String("background-image: image-set("));
                });
            }
            looks.push_back(look);
        }
        bool alike = looks.size() > 1;
        for (const auto& look : looks) alike = alike && look && *look == *looks[0];
        if (alike) {
            StateLook look = *looks[0];
            look.box += shared;
            return Rules(base_, look, indent, pseudos);
        }
        QString out;
        for (size_t i = 0; i < looks.size(); ++i)
            if (looks[i]) out += Rules(Selector(i), *looks[i], indent, pseudos);
        return out;
    }

    void WriteRole(Role role, const QStringList& pseudos) { css_ += RoleRules(role, pseudos, {}); }

    // Every button shows the same on keyboard focus as on hover (no focus state).
    bool FocusIsHover() const {
        for (size_t i = 0; i < buttons_.size(); ++i)
            if (RoleLook(i, Role::Focus) != RoleLook(i, Role::Hover)) return false;
        return true;
    }

    void WriteState(int s, const QString& pseudo) {
        for (size_t i = 0; i < buttons_.size(); ++i)
            if (looks_[i].on[size_t(s)])
                css_ += Rules(Selector(i) + pseudo, looks_[i].states[size_t(s)], {});
    }

    const std::vector<PageButton>& buttons_;
    const PageOptions& options_;
    QStringList names_;
    QString base_;
    bool overflows_;
    // The images are in custom properties of each scale (ShareImageSets).
    bool sets_ = false;
    std::vector<int> scales_;
    // With a fallback format: the images' own media type, the fallback's, and the mark of
    // the properties of the images' own files (ScaleProperty); empty without.
    QString ownType_, fallbackType_, ownMark_;
    std::vector<ButtonLook> looks_;
    QString css_;
};

}  // namespace

QStringList PageClassNames(const std::vector<PageButton>& buttons, const QString& baseClass) {
    const QString prefix = (baseClass.isEmpty() ? QStringLiteral("b") : baseClass) + u'-';
    QStringList names;
    // The menu's list has a class of its own, which no button gets.
    QSet<QString> given = {prefix + QStringLiteral("nav")};
    for (const PageButton& button : buttons) {
        const QString base = prefix + ClassCore(button.core);
        QString name = base;
        for (int n = 2; given.contains(name); ++n) name = base + QStringLiteral("-%1").arg(n);
        given.insert(name);
        names += name;
    }
    return names;
}

QByteArray BuildButtonsCss(const std::vector<PageButton>& buttons, const PageOptions& options) {
    if (buttons.empty()) return {};
    // Class names are ASCII and every url() is percent-encoded.
    return CssWriter(buttons, options).Css().toLatin1();
}

QByteArray BuildButtonsMarkup(const std::vector<PageButton>& buttons, bool inertLinks,
                              const QString& baseClass) {
    const QString base = baseClass.isEmpty() ? QStringLiteral("b") : baseClass;
    if (buttons.empty()) return {};
    const QStringList names = PageClassNames(buttons, base);
    QString markup = QStringLiteral("<nav>\n<ul class=\"") + base + QStringLiteral("-nav\">\n");
    for (size_t i = 0; i < buttons.size(); ++i) {
        const PageButton& button = buttons[i];
        const QString classes = base + u' ' + names[qsizetype(i)];
        // A blank caption has no name for a link: its image alone, hidden from screen readers.
        if (button.caption.trimmed().isEmpty()) {
            markup += QStringLiteral("<li aria-hidden=\"true\"><span class=\"") + classes +
                      QStringLiteral("\"></span></li>\n");
            continue;
        }
        QString link;
        if (button.disabled) {
            // A link that leads nowhere now: no href, so no focus and no activation.
            link = QStringLiteral("<a class=\"") + classes +
                   QStringLiteral(" is-disabled\" role=\"link\" aria-disabled=\"true\">");
        } else {
            const QString href = button.href.isEmpty() ? QStringLiteral("#") : button.href;
            link = QStringLiteral("<a class=\"") + classes + QStringLiteral("\" href=\"") +
                   HtmlText(href) + u'"' +
                   (inertLinks ? QStringLiteral(" onclick=\"return false\"") : QString()) + u'>';
        }
        markup += QStringLiteral("<li>") + link + QStringLiteral("<span>") +
                  HtmlText(button.caption) + QStringLiteral("</span></a></li>\n");
    }
    markup += QStringLiteral("</ul>\n</nav>\n");
    // Class names and escaped captions and links are ASCII.
    return markup.toLatin1();
}

QByteArray BuildButtonsHtml(const std::vector<PageButton>& buttons, const QString& baseClass) {
    return QByteArrayLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"en\">\n"
               "<head>\n"
               "<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>Buttons</title>\n"
               "<link rel=\"stylesheet\" href=\"") +
           kButtonsCssName +
           QByteArrayLiteral(
               "\">\n"
               "</head>\n"
               "<body>\n"
               "<main>\n"
               "<h1>Buttons</h1>\n"
               "<!-- buttons: begin -->\n") +
           BuildButtonsMarkup(buttons, false, baseClass) +
           QByteArrayLiteral(
               "<!-- buttons: end -->\n"
               "</main>\n"
               "</body>\n"
               "</html>\n");
}
