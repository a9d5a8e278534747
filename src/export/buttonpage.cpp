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

// The background-image declarations of an image: its url() alone, which every browser
// reads, and with further scales the image-set that a newer browser takes instead.
// `file` is the name at scale 1; the images begin at scale `base`.
QString ImageDeclarations(const QString& file, const std::vector<int>& scales, int base) {
    const QString plain = ScaledFileName(file, base);
    QString out = QStringLiteral("    background-image: ") + CssUrl(plain) + QStringLiteral(";\n");
    if (scales.empty()) return out;
    out += QStringLiteral("    background-image: image-set(") + CssUrl(plain) +
           QStringLiteral(" %1x").arg(base);
    for (const int scale : scales) {
        out += QStringLiteral(", ") + CssUrl(ScaledFileName(file, scale)) +
               QStringLiteral(" %1x").arg(scale);
    }
    return out + QStringLiteral(");\n");
}

QString SizeDeclarations(int width, int height) {
    return QStringLiteral("    width: ") + Px(width) + QStringLiteral(";\n    height: ") +
           Px(height) + QStringLiteral(";\n");
}

QString BackgroundSize(int width, int height) {
    return QStringLiteral("    background-size: ") + Px(width) + u' ' + Px(height) +
           QStringLiteral(";\n");
}

// The rules of one button: its class, then the pseudo-class of each state that is on.
QString ButtonRules(const PageButton& button, const QString& name, const PageOptions& options,
                    const std::vector<int>& scales) {
    const int base = std::max(1, options.baseScale);
    // Images larger than the button are drawn at its size.
    const bool sized = !scales.empty() || base > 1;
    const int normal = int(ButtonState::Normal);
    // With margins the images are larger than the buttons and drawn on "::before".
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
    const QString image = options.sprite ? sheet : button.files[size_t(normal)];

    const QString selector = QLatin1Char('.') + name;
    QString out = selector + QStringLiteral(" {\n");
    out += QStringLiteral("    display: inline-block;\n    position: relative;\n");
    out += SizeDeclarations(Width(button, normal), Height(button, normal));
    // The image's own rule: the class's, or its "::before" beside the box.
    QString drawn;
    if (overflows) {
        out += QStringLiteral("}\n");
        drawn = selector + QStringLiteral("::before {\n");
        drawn += QStringLiteral("    content: \"\";\n    position: absolute;\n");
        drawn += QStringLiteral("    left: ") + Px(-room.left) + QStringLiteral(";\n    top: ") +
                 Px(-room.top) + QStringLiteral(";\n");
        drawn += SizeDeclarations(imageWidth(normal), imageHeight(normal));
        drawn += QStringLiteral("    pointer-events: none;\n");
    }
    if (!image.isEmpty()) drawn += ImageDeclarations(image, scales, base);
    drawn += QStringLiteral("    background-repeat: no-repeat;\n");
    if (!image.isEmpty() && sized) {
        drawn += options.sprite ? BackgroundSize(sheetWidth, sheetHeight)
                                : BackgroundSize(imageWidth(normal), imageHeight(normal));
    }
    out += drawn + QStringLiteral("}\n");

    for (const StateRow& row : kStateRows) {
        const int s = int(row.state);
        if (row.state == ButtonState::Normal || !IsOn(button, s)) continue;
        const QString state = selector + QLatin1String(row.selector);
        out += state + QStringLiteral(" {\n");
        out += SizeDeclarations(Width(button, s), Height(button, s));
        if (overflows) {
            out += QStringLiteral("}\n") + state + QStringLiteral("::before {\n");
            out += SizeDeclarations(imageWidth(s), imageHeight(s));
        }
        if (options.sprite) {
            out += QStringLiteral("    background-position: 0 ") + Px(-top[size_t(s)]) +
                   QStringLiteral(";\n");
        } else {
            out += ImageDeclarations(button.files[size_t(s)], scales, base);
            if (sized) out += BackgroundSize(imageWidth(s), imageHeight(s));
        }
        out += QStringLiteral("}\n");
    }
    return out;
}

// The caption hidden from sight but left to screen readers, for every class at once.
QString HiddenCaptionRule(const QStringList& names) {
    QStringList selectors;
    for (const QString& name : names)
        selectors += QLatin1Char('.') + name + QLatin1String(" > span");
    return selectors.join(QLatin1String(",\n")) + QStringLiteral(
                                                      " {\n"
                                                      "    position: absolute;\n"
                                                      "    width: 1px;\n"
                                                      "    height: 1px;\n"
                                                      "    margin: -1px;\n"
                                                      "    padding: 0;\n"
                                                      "    border: 0;\n"
                                                      "    overflow: hidden;\n"
                                                      "    clip: rect(0 0 0 0);\n"
                                                      "    clip-path: inset(50%);\n"
                                                      "    white-space: nowrap;\n"
                                                      "}\n");
}

}  // namespace

QStringList PageClassNames(const std::vector<PageButton>& buttons) {
    QStringList names;
    QSet<QString> given;
    for (const PageButton& button : buttons) {
        const QString base = QStringLiteral("b-") + ClassCore(button.core);
        QString name = base;
        for (int n = 2; given.contains(name); ++n) name = base + QStringLiteral("-%1").arg(n);
        given.insert(name);
        names += name;
    }
    return names;
}

QByteArray BuildButtonsCss(const std::vector<PageButton>& buttons, const PageOptions& options) {
    if (buttons.empty()) return {};
    const QStringList names = PageClassNames(buttons);
    const std::vector<int> scales = FurtherScales(options);
    QString css;
    for (size_t i = 0; i < buttons.size(); ++i)
        css += ButtonRules(buttons[i], names[qsizetype(i)], options, scales);
    css += HiddenCaptionRule(names);
    // Class names are ASCII and every url() is percent-encoded.
    return css.toLatin1();
}

QByteArray BuildButtonsMarkup(const std::vector<PageButton>& buttons, bool inertLinks) {
    const QStringList names = PageClassNames(buttons);
    const QString link = inertLinks
                             ? QStringLiteral("\" href=\"#\" onclick=\"return false\"><span>")
                             : QStringLiteral("\" href=\"#\"><span>");
    QString markup;
    for (size_t i = 0; i < buttons.size(); ++i) {
        markup += QStringLiteral("<a class=\"") + names[qsizetype(i)] + link +
                  HtmlText(buttons[i].caption) + QStringLiteral("</span></a>\n");
    }
    // Class names and escaped captions are ASCII.
    return markup.toLatin1();
}

QByteArray BuildButtonsHtml(const std::vector<PageButton>& buttons) {
    return QByteArrayLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"en\">\n"
               "<head>\n"
               "<meta charset=\"utf-8\">\n"
               "<title>Buttons</title>\n"
               "<link rel=\"stylesheet\" href=\"") +
           kButtonsCssName +
           QByteArrayLiteral(
               "\">\n"
               "</head>\n"
               "<body>\n"
               "<!-- buttons: begin -->\n") +
           BuildButtonsMarkup(buttons) +
           QByteArrayLiteral(
               "<!-- buttons: end -->\n"
               "</body>\n"
               "</html>\n");
}
