#include "export/buttonpage.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <tuple>

// Readable failure messages for QString values.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A button whose states are on where a file is given, each w x h.
PageButton Button(const QString& core, std::array<QString, kButtonStates> files,
                  std::array<int, kButtonStates> widths, std::array<int, kButtonStates> heights,
                  const QString& caption = QStringLiteral("Caption")) {
    // Array elements the caller leaves out are empty strings or zeros, so {"x.png"} gives a button
    // with only its first state on.
    PageButton button;
    button.caption = caption;
    button.core = core;
    button.files = std::move(files);
    button.widths = widths;
    button.heights = heights;
    return button;
}

// Where the rule with exactly this selector (alone or in a list of selectors) begins, -1 when
// there is none.
qsizetype RuleStart(const QString& css, const QString& selector) {
    return css.indexOf(QRegularExpression(QStringLiteral("(^|\\n)([^{}\\n]*, )?") +
                                          QRegularExpression::escape(selector) +
                                          QStringLiteral("(, [^{}\\n]*)? \\{")));
}

bool HasRule(const QByteArray& css, const QString& selector) {
    return RuleStart(QString::fromLatin1(css), selector) >= 0;
}

// The values of a property in the rule with exactly this selector, in the order written;
// fails the test when there is no such rule.
QStringList Values(const QByteArray& css, const QString& selector, const QString& property) {
    // A missing rule fails the test, but a rule without the property just gives an empty list.
    // Tests that expect an empty list therefore still prove that the rule exists.
    const QString text = QString::fromLatin1(css);
    const qsizetype start = RuleStart(text, selector);
    if (start < 0) {
        ADD_FAILURE() << "no rule " << selector.toStdString() << " in\n" << css.toStdString();
        return {};
    }
    const qsizetype open = text.indexOf(u'{', start);
    // Takes what lies between the braces: the length leaves out both the opening and the closing
    // one.
    const QString body = text.mid(open + 1, text.indexOf(u'}', open) - open - 1);
    QStringList values;
    // The split knows nothing of quotes, so a semicolon inside a url string would cut its
    // declaration in two. None of the file names used here contains one.
    for (const QString& declaration : body.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        // Only the first colon separates name from value. The name is compared whole after
        // trimming the indentation, so "width" cannot match a longer property name. A property
        // declared twice gives two values, which is how the image-set fallback is checked.
        if (colon >= 0 && declaration.left(colon).trimmed() == property)
            values += declaration.mid(colon + 1).trimmed();
    }
    return values;
}

// The image the button of class `name` shows with `pseudo` (nothing for its normal look) as
// a browser reads it, where a rule for `pseudo` (of the button's class or of the base class)
// holds: the first background-image of the rules in the order of the cascade (the button's own
// and the base class's rule for it, then those of the normal look), and a var() in it taken
// from the first of those rules that sets the property, again until no var() is left. Empty
// when no rule draws one. Rules inside @supports blocks are not read (the plain url()).
QString Shown(const QByteArray& css, const QString& name, const QString& pseudo) {
    QStringList order = {"." + name + pseudo, ".b" + pseudo};
    bool any = pseudo.isEmpty();
    for (const QString& selector : order) any = any || HasRule(css, selector);
    if (!any) return {};
    if (!pseudo.isEmpty()) order += QStringList{"." + name, ".b"};
    const auto lookup = [&](const QString& property) {
        for (const QString& selector : order) {
            if (!HasRule(css, selector)) continue;
            const QStringList values = Values(css, selector, property);
            if (!values.isEmpty()) return values[0];
        }
        return QString();
    };
    QString value = lookup("background-image");
    static const QRegularExpression read(QStringLiteral("^var\\((--[a-z][a-z0-9]*)\\)$"));
    for (int depth = 0; depth < 4; ++depth) {
        const QRegularExpressionMatch m = read.match(value);
        if (!m.hasMatch()) break;
        value = lookup(m.captured(1));
    }
    return value;
}

// A class is "b-" plus the core's ASCII letters and digits in lower case, with each run of other
// characters turned into one hyphen and none left at the ends. Numbers avoid names already given:
// for "a", "a", "a-2" the second takes b-a-2, so the third becomes b-a-2-2. For "a 2", "a", "a"
// the last finds b-a-2 taken and moves on to b-a-3.
TEST(PageClassNamesTest, LowerCasedRunsJoinedAndDuplicatesNumbered) {
    const struct {
        const char* name;
        std::vector<QString> cores;
        QStringList classes;
    } cases[] = {
        {"plain", {"up_home"}, {"b-up-home"}},
        {"upper case and digits", {"ABC123"}, {"b-abc123"}},
        {"runs and ends", {"--Up__  Home!!"}, {"b-up-home"}},
        {"non-ASCII letters are separators",
         {QString::fromUtf16(u"caf\u00E9 \u00DCber")},
         {"b-caf-ber"}},
        {"empty core", {""}, {"b-button"}},
        {"nothing left", {"_ %!"}, {"b-button"}},
        {"duplicates", {"home", "Home", "HOME!"}, {"b-home", "b-home-2", "b-home-3"}},
        {"empty duplicates", {"", "?"}, {"b-button", "b-button-2"}},
        {"numbered name already given", {"a", "a", "a-2"}, {"b-a", "b-a-2", "b-a-2-2"}},
        {"number skips a given name", {"a 2", "a", "a"}, {"b-a-2", "b-a", "b-a-3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PageButton> buttons;
        // Sizes are left at zero because only the cores differ between these cases.
        for (const QString& core : c.cores) buttons.push_back(Button(core, {"x.png"}, {}, {}));
        EXPECT_EQ(PageClassNames(buttons), c.classes);
    }
}

TEST(PageClassNamesTest, TheBaseClassIsThePrefixAndTheMenusClassIsNoButtonsClass) {
    const std::vector<PageButton> buttons = {Button("nav", {"x.png"}, {}, {}),
                                             Button("home", {"y.png"}, {}, {})};
    EXPECT_EQ(PageClassNames(buttons), QStringList({"b-nav-2", "b-home"}));
    EXPECT_EQ(PageClassNames(buttons, "menu-btn"),
              QStringList({"menu-btn-nav-2", "menu-btn-home"}));
}

TEST(ButtonsPageTest, CaptionIsEscapedTextInThePageAndNotInTheCss) {
    const QString caption =
        QString::fromUtf16(u"<script>alert(1)</script> \"q\" 'a' & caf\u00E9 \U0001F600\n") +
        QChar(0xD800);
    const std::vector<PageButton> buttons = {Button("home", {"home.png"}, {80}, {24}, caption)};
    const QByteArray escaped =
        "&lt;script&gt;alert(1)&lt;/script&gt; &quot;q&quot; &#39;a&#39; &amp; caf&#233; "
        "&#128512;&#10;&#65533;";

    EXPECT_EQ(BuildButtonsMarkup(buttons),
              "<nav>\n<ul class=\"b-nav\">\n"
              "<li><a class=\"b b-home\" href=\"#\"><span>" +
                  escaped + "</span></a></li>\n</ul>\n</nav>\n");
    // The preview page's links go nowhere when clicked; the caption is the same text.
    EXPECT_TRUE(BuildButtonsMarkup(buttons, true)
                    .contains("<li><a class=\"b b-home\" href=\"#\" onclick=\"return false\">"
                              "<span>" +
                              escaped + "</span></a></li>\n"));
    const QByteArray html = BuildButtonsHtml(buttons);
    for (const char byte : html) ASSERT_EQ(byte & 0x80, 0) << "non-ASCII byte in the page";
    EXPECT_FALSE(html.contains("<script")) << html.toStdString();

    const QByteArray css = BuildButtonsCss(buttons, {});
    for (const char* part : {"script", "alert", "caf", "\"q\"", "&"})
        EXPECT_FALSE(css.contains(part)) << part;
}

// A link's target is an attribute value: escaped, so it cannot end the attribute or add one.
TEST(ButtonsPageTest, TheLinkIsTheButtonsHrefEscapedOrHash) {
    const struct {
        const char* href;
        const char* written;
    } cases[] = {
        {"", "#"},
        {"about.html", "about.html"},
        {"/a?b=1&c=2", "/a?b=1&amp;c=2"},
        {"x\" onclick=\"alert(1)", "x&quot; onclick=&quot;alert(1)"},
        {"caf\xC3\xA9.html", "caf&#233;.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        PageButton button = Button("a", {"a.png"}, {8}, {8}, "A");
        button.href = QString::fromUtf8(c.href);
        EXPECT_TRUE(BuildButtonsMarkup({button}).contains(QByteArray("<a class=\"b b-a\" href=\"") +
                                                          c.written + "\"><span>A</span></a>"))
            << BuildButtonsMarkup({button}).toStdString();
    }
}

// A blank caption line has no name to give a link: its image stays in the row, without a
// link and hidden from screen readers; a disabled button is a link without a target.
TEST(ButtonsPageTest, BlankCaptionsGetNoLinkAndDisabledButtonsNoTarget) {
    std::vector<PageButton> buttons = {Button("a", {"a.png"}, {8}, {8}, "A"),
                                       Button("gap", {"gap.png"}, {8}, {8}, " \t"),
                                       Button("c", {"c.png"}, {8}, {8}, "C")};
    buttons[2].disabled = true;
    buttons[2].href = "c.html";
    const QByteArray markup = BuildButtonsMarkup(buttons);
    EXPECT_EQ(markup,
              "<nav>\n<ul class=\"b-nav\">\n"
              "<li><a class=\"b b-a\" href=\"#\"><span>A</span></a></li>\n"
              "<li aria-hidden=\"true\"><span class=\"b b-gap\"></span></li>\n"
              "<li><a class=\"b b-c is-disabled\" role=\"link\" aria-disabled=\"true\">"
              "<span>C</span></a></li>\n"
              "</ul>\n</nav>\n");
    // The blank line's image is still drawn; a disabled button takes no pointer.
    const QByteArray css = BuildButtonsCss(buttons, {});
    EXPECT_EQ(Values(css, ".b-gap", "background-image"), QStringList{R"(url("gap.png"))"});
    EXPECT_EQ(Values(css, ".b.is-disabled", "pointer-events"), QStringList{"none"});
    EXPECT_FALSE(BuildButtonsCss({buttons[0]}, {}).contains("is-disabled"));
}

TEST(ButtonsPageTest, FileNameCannotEndTheUrlString) {
    const struct {
        const char16_t* file;
        const char* url;
    } cases[] = {
        {u"a).png", R"(url("a%29.png"))"},
        {u"a\".png", R"(url("a%22.png"))"},
        {u"a'.png", R"(url("a%27.png"))"},
        {u"a\\.png", R"(url("a%5C.png"))"},
        {u"a b.png", R"(url("a%20b.png"))"},
        {u"a\nb\r.png", R"(url("a%0Ab%0D.png"))"},
        {u"caf\u00E9.png", R"(url("caf%C3%A9.png"))"},
        // Read as a file name, not as a scheme, a query, a fragment or an escape.
        {u"sub/x:y?#%.png", R"(url("sub/x%3Ay%3F%23%25.png"))"},
        // Stays below the page's folder.
        {u"//host/x.png", R"(url(".//host/x.png"))"},
    };
    for (const auto& c : cases) {
        const QString file = QString::fromUtf16(c.file);
        SCOPED_TRACE(file.toStdString());
        const std::vector<PageButton> buttons = {Button("a", {file, file}, {8, 8}, {6, 6})};
        PageOptions options;
        options.scales = {2};
        const QByteArray css = BuildButtonsCss(buttons, options);
        const QString url = QLatin1String(c.url);
        const QString url2x = QString(url).replace(".png", "@2x.png");
        const QString set = url + " 1x, " + url2x + " 2x)";
        EXPECT_EQ(Values(css, ".b-a", "background-image"),
                  QStringList({url, "-webkit-image-set(" + set, "image-set(" + set}));
        EXPECT_EQ(Values(css, ".b-a:hover", "background-image").value(0), url);
        // The class and the one rule of hover and focus-visible, three declarations each with
        // five url()s; the focus's fallback for browsers without image-set() the plain one and
        // the prefixed.
        EXPECT_EQ(css.count("url(\""), 2 * 5 + 3);
        // The page links the style sheet and names no image.
        EXPECT_FALSE(BuildButtonsHtml(buttons).contains(".png"));
    }
}

TEST(ButtonsCssTest, PlainButton) {
    const QByteArray css = BuildButtonsCss({Button("home", {"home.png"}, {80}, {24})}, {});
    EXPECT_EQ(Values(css, ".b", "display"), QStringList{"inline-block"});
    EXPECT_EQ(Values(css, ".b", "position"), QStringList{"relative"});
    EXPECT_EQ(Values(css, ".b", "width"), QStringList{"80px"});
    EXPECT_EQ(Values(css, ".b", "height"), QStringList{"24px"});
    EXPECT_EQ(Values(css, ".b", "background-repeat"), QStringList{"no-repeat"});
    EXPECT_TRUE(Values(css, ".b", "background-size").isEmpty());
    // The button's own class holds only what is its own.
    EXPECT_EQ(Values(css, ".b-home", "background-image"), QStringList{R"(url("home.png"))"});
    for (const char* property : {"display", "position", "width", "height", "background-repeat"})
        EXPECT_TRUE(Values(css, ".b-home", property).isEmpty()) << property;
    EXPECT_FALSE(css.contains(":hover"));
    EXPECT_FALSE(css.contains(":focus"));
    EXPECT_FALSE(css.contains(":active"));
}

// The base class holds a size only where every button has it; each class the rest.
TEST(ButtonsCssTest, TheBaseClassHoldsWhatEveryButtonShares) {
    PageOptions options;
    options.scales = {2};
    options.baseClass = "nav-btn";
    const QByteArray css = BuildButtonsCss(
        {Button("a", {"a.png"}, {80}, {24}), Button("b", {"b.png"}, {96}, {24})}, options);
    EXPECT_EQ(Values(css, ".nav-btn", "height"), QStringList{"24px"});
    EXPECT_TRUE(Values(css, ".nav-btn", "width").isEmpty());
    EXPECT_TRUE(Values(css, ".nav-btn", "background-size").isEmpty());
    EXPECT_EQ(Values(css, ".nav-btn-a", "width"), QStringList{"80px"});
    EXPECT_EQ(Values(css, ".nav-btn-a", "background-size"), QStringList{"80px 24px"});
    EXPECT_EQ(Values(css, ".nav-btn-b", "width"), QStringList{"96px"});
    EXPECT_EQ(Values(css, ".nav-btn-b", "background-size"), QStringList{"96px 24px"});
    EXPECT_TRUE(Values(css, ".nav-btn-b", "height").isEmpty());
    EXPECT_TRUE(HasRule(css, ".nav-btn > span"));
    EXPECT_EQ(Values(css, ".nav-btn-nav", "display"), QStringList{"flex"});
    EXPECT_FALSE(css.contains(".b")) << css.toStdString();
}

TEST(ButtonsCssTest, StatesAsSeparateFiles) {
    const QByteArray css = BuildButtonsCss(
        {Button("home", {"home.png", "home_o.png", "home_d.png"}, {80, 80, 82}, {24, 24, 26})}, {});
    EXPECT_EQ(Values(css, ".b-home:hover", "background-image"),
              QStringList{R"(url("home_o.png"))"});
    // The hover state is the normal state's size: its rule says nothing of it.
    EXPECT_TRUE(Values(css, ".b-home:hover", "width").isEmpty());
    EXPECT_EQ(Values(css, ".b-home:active", "background-image"),
              QStringList{R"(url("home_d.png"))"});
    EXPECT_EQ(Values(css, ".b-home:active", "width"), QStringList{"82px"});
    EXPECT_EQ(Values(css, ".b-home:active", "height"), QStringList{"26px"});
    EXPECT_TRUE(Values(css, ".b-home:active", "background-position").isEmpty());
    // While pressed, :hover matches as well: the :active rule has to come later.
    EXPECT_LT(css.indexOf(".b-home:hover {"), css.indexOf(".b-home:active {"));
}

// Without a focus state the keyboard's focus shows the hover image: on :focus-visible, and
// on :focus only where :focus-visible is unknown (a click focuses a link, and shows nothing
// there). Without a hover state either, nothing.
TEST(ButtonsCssTest, KeyboardFocusShowsTheHoverImage) {
    const QByteArray css = BuildButtonsCss(
        {Button("home", {"home.png", "home_o.png", "home_d.png"}, {80, 80, 80}, {24, 24, 24})}, {});
    EXPECT_EQ(Values(css, ".b-home:focus-visible", "background-image"),
              QStringList{R"(url("home_o.png"))"});
    const qsizetype block = css.indexOf("\n@supports not selector(:focus-visible) {\n");
    ASSERT_GE(block, 0) << css.toStdString();
    const qsizetype end = css.indexOf("\n}\n", block);
    EXPECT_EQ(css.mid(block, end + 3 - block),
              "\n@supports not selector(:focus-visible) {\n"
              "\t.b-home:focus { background-image: url(\"home_o.png\"); }\n}\n");
    // No :focus outside the block.
    EXPECT_EQ(css.count(":focus "), 1);
    // Focus comes after hover (focused and hovered shows the focus) and before pressed.
    EXPECT_LT(css.indexOf(".b-home:hover {"), css.indexOf(".b-home:focus-visible {"));
    EXPECT_LT(css.indexOf("@supports"), css.indexOf(".b-home:active {"));

    // A browser without :focus-visible knows no image-set() without prefix: the block names
    // the plain and the prefixed form only.
    PageOptions scaled;
    scaled.scales = {2};
    const QByteArray sets = BuildButtonsCss(
        {Button("home", {"home.png", "home_o.png", ""}, {80, 80, 0}, {24, 24, 0})}, scaled);
    const QByteArray legacy = sets.mid(sets.indexOf("@supports"));
    EXPECT_EQ(Values(legacy, "\t.b-home:focus", "background-image"),
              QStringList({R"(url("home_o.png"))",
                           R"(-webkit-image-set(url("home_o.png") 1x, url("home_o@2x.png") 2x))"}));
    EXPECT_EQ(Values(sets, ".b-home:focus-visible", "background-image").size(), 3);

    const QByteArray pressedOnly = BuildButtonsCss(
        {Button("home", {"home.png", "", "home_d.png"}, {80, 0, 80}, {24, 0, 24})}, {});
    EXPECT_FALSE(pressedOnly.contains(":focus")) << pressedOnly.toStdString();
}

// Separate files name each state's image once: in a custom property of the button's class,
// read by one rule of the base class per state (hover and the keyboard's focus in one). A
// var() that names no property leaves no image at all, so a state that not every button has,
// or that differs between them, keeps each button's own rule with its url(); so does a single
// button. At further scales each scale's file has a property of its own (see
// ImageSetsOfFurtherScalesReadTheProperties), where every button has the same states at the
// normal size; else each image keeps its url() and image-set() chain in rules of its own.
TEST(ButtonsCssTest, SeparateFilesNameEachImageOnce) {
    const std::array<int, kButtonStates> same = {80, 80, 80, 80, 80};
    const struct {
        const char* name;
        std::vector<PageButton> buttons;
        std::vector<int> scales;
        bool properties;  // the images in custom properties
        // Per button: the url()s shown with "", ":hover", ":focus-visible", ":active",
        // ".is-disabled"; "" for no rule.
        std::vector<std::array<const char*, 5>> shown;
    } cases[] = {
        {"three states",
         {Button("a", {"a.png", "a_o.png", "a_d.png"}, same, same),
          Button("b", {"b.png", "b_o.png", "b_d.png"}, same, same)},
         {},
         true,
         {{"a.png", "a_o.png", "a_o.png", "a_d.png", ""},
          {"b.png", "b_o.png", "b_o.png", "b_d.png", ""}}},
        {"every state",
         {Button("a", {"a.png", "a_o.png", "a_d.png", "a_f.png", "a_x.png"}, same, same),
          Button("b", {"b.png", "b_o.png", "b_d.png", "b_f.png", "b_x.png"}, same, same)},
         {},
         true,
         {{"a.png", "a_o.png", "a_f.png", "a_d.png", "a_x.png"},
          {"b.png", "b_o.png", "b_f.png", "b_d.png", "b_x.png"}}},
        {"a state one button lacks",
         {Button("a", {"a.png", "a_o.png", "a_d.png"}, same, same),
          Button("b", {"b.png", "b_o.png", ""}, same, same)},
         {},
         true,
         {{"a.png", "a_o.png", "a_o.png", "a_d.png", ""}, {"b.png", "b_o.png", "b_o.png", "", ""}}},
        {"a focus state one button lacks",
         {Button("a", {"a.png", "a_o.png", "", "a_f.png"}, same, same),
          Button("b", {"b.png", "b_o.png", "", ""}, same, same)},
         {},
         true,
         {{"a.png", "a_o.png", "a_f.png", "", ""}, {"b.png", "b_o.png", "b_o.png", "", ""}}},
        {"hover states of other sizes",
         {Button("a", {"a.png", "a_o.png"}, {80, 84}, {24, 24}),
          Button("b", {"b.png", "b_o.png"}, {80, 88}, {24, 24})},
         {},
         false,
         {{"a.png", "a_o.png", "a_o.png", "", ""}, {"b.png", "b_o.png", "b_o.png", "", ""}}},
        {"further scales",
         {Button("a", {"a.png", "a_o.png"}, same, same),
          Button("b", {"b.png", "b_o.png"}, same, same)},
         {2},
         true,
         {{"a.png", "a_o.png", "a_o.png", "", ""}, {"b.png", "b_o.png", "b_o.png", "", ""}}},
        {"every state at further scales",
         {Button("a", {"a.png", "a_o.png", "a_d.png", "a_f.png", "a_x.png"}, same, same),
          Button("b", {"b.png", "b_o.png", "b_d.png", "b_f.png", "b_x.png"}, same, same)},
         {2, 3},
         true,
         {{"a.png", "a_o.png", "a_f.png", "a_d.png", "a_x.png"},
          {"b.png", "b_o.png", "b_f.png", "b_d.png", "b_x.png"}}},
        {"a state one button lacks at further scales",
         {Button("a", {"a.png", "a_o.png", "a_d.png"}, same, same),
          Button("b", {"b.png", "b_o.png", ""}, same, same)},
         {2},
         false,
         {{"a.png", "a_o.png", "a_o.png", "a_d.png", ""}, {"b.png", "b_o.png", "b_o.png", "", ""}}},
        {"hover states of other sizes at further scales",
         {Button("a", {"a.png", "a_o.png"}, {80, 84}, {24, 24}),
          Button("b", {"b.png", "b_o.png"}, {80, 88}, {24, 24})},
         {2},
         false,
         {{"a.png", "a_o.png", "a_o.png", "", ""}, {"b.png", "b_o.png", "b_o.png", "", ""}}},
        {"one button",
         {Button("a", {"a.png", "a_o.png", "a_d.png"}, same, same)},
         {},
         false,
         {{"a.png", "a_o.png", "a_o.png", "a_d.png", ""}}},
    };
    const char* pseudos[] = {"", ":hover", ":focus-visible", ":active", ".is-disabled"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageOptions options;
        options.scales = c.scales;
        const QByteArray css = BuildButtonsCss(c.buttons, options);
        SCOPED_TRACE(css.toStdString());
        EXPECT_EQ(css.contains("var(--"), c.properties);
        // The disabled buttons' rule on the base class holds "no pointer" as well: one rule.
        EXPECT_LE(css.count(".b.is-disabled {"), 1);
        const QStringList names = PageClassNames(c.buttons);
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            for (int k = 0; k < 5; ++k) {
                SCOPED_TRACE(pseudos[k]);
                const QString file = QLatin1String(c.shown[i][k]);
                EXPECT_EQ(Shown(css, names[qsizetype(i)], pseudos[k]),
                          file.isEmpty() ? QString() : R"(url(")" + file + R"("))");
            }
            // Through the properties each file of a state every button has is named once.
            for (size_t s = 0; s < kButtonStates && c.properties; ++s) {
                bool everyButton = true;
                for (const PageButton& button : c.buttons)
                    everyButton = everyButton && !button.files[s].isEmpty();
                if (!everyButton) continue;
                const QByteArray file = c.buttons[i].files[s].toLatin1();
                EXPECT_EQ(css.count(R"(url(")" + file + R"("))"), 1) << file.toStdString();
                for (const int scale : c.scales) {
                    const QByteArray scaled =
                        QByteArray(file).replace(".png", "@" + QByteArray::number(scale) + "x.png");
                    EXPECT_EQ(css.count(R"(url(")" + scaled + R"("))"), 1) << scaled.toStdString();
                }
            }
        }
    }
}

// At further scales the state rules of the base class say which state's properties are the
// image now, and the base class draws them: the plain url() for every browser, then each
// image-set() form in a block for the browsers that know it (a var() in a form the browser
// does not know would leave no image at all, not the url() before it). With margins the
// button's "::before" draws them, and inherits the properties the state rules set.
TEST(ButtonsCssTest, ImageSetsOfFurtherScalesReadTheProperties) {
    const std::array<int, kButtonStates> same = {80, 80, 80};
    const std::vector<PageButton> buttons = {
        Button("a", {"a.png", "a_o.png", "a_d.png"}, same, same),
        Button("b", {"b.png", "b_o.png", "b_d.png"}, same, same)};
    for (const bool margins : {false, true}) {
        SCOPED_TRACE(margins);
        PageOptions options;
        options.scales = {2};
        if (margins) options.margins = {2, 2, 6, 6};
        const QByteArray css = BuildButtonsCss(buttons, options);
        SCOPED_TRACE(css.toStdString());
        const QString drawn = margins ? ".b::before" : ".b";
        EXPECT_EQ(Values(css, drawn, "background-image"), QStringList{"var(--i)"});
        EXPECT_EQ(Values(css, ".b", "--i"), QStringList{"var(--n)"});
        EXPECT_EQ(Values(css, ".b", "--i2"), QStringList{"var(--n2)"});
        EXPECT_EQ(Values(css, ".b-a", "--n2"), QStringList{R"(url("a@2x.png"))"});
        EXPECT_EQ(Values(css, ".b:active", "--i2"), QStringList{"var(--p2)"});
        EXPECT_TRUE(Values(css, ".b:hover", "background-image").isEmpty());
        const QByteArray prefixed =
            "\n@supports (background-image: -webkit-image-set(url(\"x\") 1x)) "
            "{\n\t" +
            drawn.toLatin1() +
            " { background-image: -webkit-image-set(var(--i) 1x, "
            "var(--i2) 2x); }\n}\n";
        const QByteArray unprefixed =
            "\n@supports (background-image: image-set(url(\"x\") 1x)) {\n\t" + drawn.toLatin1() +
            " { background-image: image-set(var(--i) 1x, var(--i2) 2x); }\n}\n";
        EXPECT_EQ(css.count(prefixed), 1);
        EXPECT_EQ(css.count(unprefixed), 1);
        // The url() first, then the prefixed form, then image-set(); no image-set() elsewhere.
        EXPECT_LT(css.indexOf("background-image: var(--i)"), css.indexOf(prefixed));
        EXPECT_LT(css.indexOf(prefixed), css.indexOf(unprefixed));
        // (Each block's condition names its form once.)
        EXPECT_EQ(css.count("image-set("), 2 * 2);
        // Keyboard focus without a focus state: the hover properties, also on :focus where
        // :focus-visible is unknown.
        EXPECT_EQ(Values(css, ".b:focus-visible", "--i2"), QStringList{"var(--h2)"});
        EXPECT_TRUE(
            css.contains("\n@supports not selector(:focus-visible) {\n\t.b:focus {\n"
                         "\t\t--i: var(--h);\n\t\t--i2: var(--h2);\n\t}\n}\n"));
    }
}

TEST(ButtonsCssTest, SpriteSheetPositions) {
    PageOptions sprite;
    sprite.sprite = true;
    const struct {
        const char* name;
        std::array<QString, kButtonStates> files;
        std::array<int, kButtonStates> heights;
        const char* hover;         // background-position, nullptr: no rule
        const char* active;        // background-position, nullptr: no rule
        const char* activeHeight;  // nullptr: the normal height, not written
    } cases[] = {
        {"equal heights", {"s.png", "s.png", "s.png"}, {24, 24, 24}, "0 -24px", "0 -48px", nullptr},
        {"taller hover", {"s.png", "s.png", "s.png"}, {24, 30, 20}, "0 -24px", "0 -54px", "20px"},
        {"pressed only", {"s.png", "", "s.png"}, {24, 0, 24}, nullptr, "0 -24px", nullptr},
        {"hover only", {"s.png", "s.png", ""}, {24, 24, 0}, "0 -24px", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray css =
            BuildButtonsCss({Button("s", c.files, {80, 90, 80}, c.heights)}, sprite);
        EXPECT_EQ(Values(css, ".b-s", "background-image"), QStringList{R"(url("s.png"))"});
        EXPECT_EQ(Values(css, ".b", "height"), QStringList{"24px"});
        ASSERT_EQ(HasRule(css, ".b-s:hover"), c.hover != nullptr);
        ASSERT_EQ(HasRule(css, ".b-s:focus-visible"), c.hover != nullptr);
        ASSERT_EQ(HasRule(css, ".b-s:active"), c.active != nullptr);
        if (c.hover) {
            EXPECT_EQ(Values(css, ".b-s:hover", "background-position"), QStringList{c.hover});
            EXPECT_EQ(Values(css, ".b-s:focus-visible", "background-position"),
                      QStringList{c.hover});
            EXPECT_EQ(Values(css, ".b-s:hover", "width"), QStringList{"90px"});
            EXPECT_TRUE(Values(css, ".b-s:hover", "background-image").isEmpty());
        }
        if (c.active) {
            EXPECT_EQ(Values(css, ".b-s:active", "background-position"), QStringList{c.active});
            EXPECT_EQ(Values(css, ".b-s:active", "height"),
                      c.activeHeight ? QStringList{c.activeHeight} : QStringList{});
        }
    }
}

// Sheets of one layout show each state at the same place: one rule on the base class for
// all of them; a sheet of another layout keeps rules of its own.
TEST(ButtonsCssTest, SheetsOfOneLayoutShareTheirStateRules) {
    PageOptions sprite;
    sprite.sprite = true;
    const std::array<QString, kButtonStates> a = {"a.png", "a.png", "a.png"};
    const std::array<QString, kButtonStates> b = {"b.png", "b.png", "b.png"};
    const QByteArray alike = BuildButtonsCss(
        {Button("a", a, {80, 80, 80}, {24, 24, 24}), Button("b", b, {80, 80, 80}, {24, 24, 24})},
        sprite);
    EXPECT_EQ(Values(alike, ".b:hover", "background-position"), QStringList{"0 -24px"});
    EXPECT_EQ(Values(alike, ".b:focus-visible", "background-position"), QStringList{"0 -24px"});
    EXPECT_EQ(Values(alike, ".b:active", "background-position"), QStringList{"0 -48px"});
    EXPECT_FALSE(alike.contains(".b-a:")) << alike.toStdString();

    const QByteArray unlike = BuildButtonsCss(
        {Button("a", a, {80, 80, 80}, {24, 24, 24}), Button("b", b, {80, 80, 80}, {30, 30, 30})},
        sprite);
    EXPECT_FALSE(HasRule(unlike, ".b:hover"));
    EXPECT_EQ(Values(unlike, ".b-a:hover", "background-position"), QStringList{"0 -24px"});
    EXPECT_EQ(Values(unlike, ".b-b:hover", "background-position"), QStringList{"0 -30px"});
    EXPECT_EQ(Values(unlike, ".b-b", "height"), QStringList{"30px"});
}

TEST(ButtonsCssTest, FurtherScalesAddAnImageSetDrawnAtTheButtonSize) {
    const PageButton button =
        Button("home", {"home.png", "home_o.png", ""}, {80, 84, 0}, {24, 26, 0});
    for (const std::vector<int>& scales : {std::vector<int>{2, 3}, std::vector<int>{3, 1, 2, 2}}) {
        SCOPED_TRACE(scales.size());
        PageOptions options;
        options.scales = scales;
        const QByteArray css = BuildButtonsCss({button}, options);
        const QString set = R"(url("home.png") 1x, url("home@2x.png") 2x, url("home@3x.png") 3x))";
        EXPECT_EQ(
            Values(css, ".b-home", "background-image"),
            QStringList({R"(url("home.png"))", "-webkit-image-set(" + set, "image-set(" + set}));
        EXPECT_EQ(Values(css, ".b", "background-size"), QStringList{"80px 24px"});
        const QString hover =
            R"(url("home_o.png") 1x, url("home_o@2x.png") 2x, url("home_o@3x.png") 3x))";
        EXPECT_EQ(Values(css, ".b-home:hover", "background-image"),
                  QStringList({R"(url("home_o.png"))", "-webkit-image-set(" + hover,
                               "image-set(" + hover}));
        EXPECT_EQ(Values(css, ".b-home:hover", "background-size"), QStringList{"84px 26px"});
    }

    // A sheet is drawn at its own scale-1 size: the widest state by all heights.
    PageOptions sprite;
    sprite.sprite = true;
    sprite.scales = {2};
    const QByteArray css = BuildButtonsCss(
        {Button("s", {"s.png", "s.png", "s.png"}, {80, 90, 80}, {24, 30, 20})}, sprite);
    const QString set = R"(url("s.png") 1x, url("s@2x.png") 2x))";
    EXPECT_EQ(Values(css, ".b-s", "background-image"),
              QStringList({R"(url("s.png"))", "-webkit-image-set(" + set, "image-set(" + set}));
    EXPECT_EQ(Values(css, ".b", "background-size"), QStringList{"90px 74px"});
    EXPECT_TRUE(Values(css, ".b-s:hover", "background-image").isEmpty());
}

// With a fallback format the plain url() and -webkit-image-set() name its files (they know
// no type()), and image-set() offers the images' own files first, each with its type.
TEST(ButtonsCssTest, AFallbackFormatComesFirstAndLastInTheImageSet) {
    const struct {
        const char* name;
        std::vector<int> scales;
        const char* file;
        QStringList values;
    } cases[] = {
        {"one scale",
         {},
         "a.webp",
         {R"(url("a.png"))", R"(image-set(url("a.webp") type("image/webp") 1x, )"
                             R"(url("a.png") type("image/png") 1x))"}},
        {"two scales",
         {2},
         "a.webp",
         {R"(url("a.png"))", R"(-webkit-image-set(url("a.png") 1x, url("a@2x.png") 2x))",
          R"(image-set(url("a.webp") type("image/webp") 1x, url("a@2x.webp") type("image/webp") )"
          R"(2x, url("a.png") type("image/png") 1x, url("a@2x.png") type("image/png") 2x))"}},
        {"another format",
         {},
         "a.avif",
         {R"(url("a.png"))", R"(image-set(url("a.avif") )"
                             R"(type("image/avif") 1x, url("a.png") type("image/png") 1x))"}},
        // The images are PNG already: nothing to fall back to.
        {"PNG", {}, "a.png", {R"(url("a.png"))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageOptions options;
        options.scales = c.scales;
        options.fallbackExtension = ".png";
        const QByteArray css =
            BuildButtonsCss({Button("a", {QString::fromLatin1(c.file)}, {8}, {8})}, options);
        EXPECT_EQ(Values(css, ".b-a", "background-image"), c.values);
    }
}

// With a drop shadow's room around the button the class keeps the button's size, the
// layout box, and "::before" draws the whole image around it: at (-left, -top), at the
// image's size, with the sprite positions counted in whole images.
TEST(ButtonsCssTest, ShadowMarginsDrawTheImageOnBeforeAroundTheButtonsBox) {
    const ImageMargins room{2, 1, 6, 7};  // left, top, right, bottom
    const struct {
        const char* name;
        bool sprite;
        std::vector<int> scales;
        std::array<QString, kButtonStates> files;
        const char* size;    // of "::before": nullptr, none
        const char* hover;   // ":hover::before"'s position or image, nullptr: none
        const char* active;  // ":active::before"'s
        const char* hoverSize;
    } cases[] = {
        {"files",
         false,
         {},
         {"h.png", "h_o.png", "h_d.png"},
         nullptr,
         R"(url("h_o.png"))",
         R"(url("h_d.png"))",
         nullptr},
        {"files at 1x and 2x",
         false,
         {2},
         {"h.png", "h_o.png", ""},
         "88px 32px",
         R"(url("h_o.png"))",
         nullptr,
         "92px 36px"},
        {"sheet", true, {}, {"h.png", "h.png", "h.png"}, nullptr, "0 -32px", "0 -68px", nullptr},
        // The sheet is the widest image by every image's height.
        {"sheet at 1x and 2x",
         true,
         {2},
         {"h.png", "h.png", "h.png"},
         "92px 100px",
         "0 -32px",
         "0 -68px",
         nullptr},
        {"sheet of normal and pressed",
         true,
         {},
         {"h.png", "", "h.png"},
         nullptr,
         nullptr,
         "0 -32px",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageOptions options;
        options.sprite = c.sprite;
        options.scales = c.scales;
        options.margins = room;
        // Buttons of 80 x 24, the hover 84 x 28: images 88 x 32 and 92 x 36.
        const QByteArray css =
            BuildButtonsCss({Button("h", c.files, {80, 84, 80}, {24, 28, 24})}, options);
        EXPECT_EQ(Values(css, ".b", "width"), QStringList{"80px"});
        EXPECT_EQ(Values(css, ".b", "height"), QStringList{"24px"});
        EXPECT_EQ(Values(css, ".b", "position"), QStringList{"relative"});
        EXPECT_TRUE(Values(css, ".b", "background-image").isEmpty());
        EXPECT_FALSE(HasRule(css, ".b-h"));
        EXPECT_EQ(Values(css, ".b::before", "content"), QStringList{"\"\""});
        EXPECT_EQ(Values(css, ".b::before", "position"), QStringList{"absolute"});
        EXPECT_EQ(Values(css, ".b::before", "left"), QStringList{"-2px"});
        EXPECT_EQ(Values(css, ".b::before", "top"), QStringList{"-1px"});
        EXPECT_EQ(Values(css, ".b::before", "width"), QStringList{"88px"});
        EXPECT_EQ(Values(css, ".b::before", "height"), QStringList{"32px"});
        EXPECT_EQ(Values(css, ".b::before", "pointer-events"), QStringList{"none"});
        EXPECT_EQ(Values(css, ".b-h::before", "background-image").value(0), R"(url("h.png"))");
        EXPECT_EQ(Values(css, ".b::before", "background-size"),
                  c.size ? QStringList{c.size} : QStringList{});
        constexpr const char* kNone = nullptr;
        for (const auto& [selector, value, width, height] :
             {std::tuple{".b-h:hover", c.hover, "84px", "28px"},
              std::tuple{".b-h:focus-visible", c.hover, "84px", "28px"},
              std::tuple{".b-h:active", c.active, kNone, kNone}}) {
            SCOPED_TRACE(selector);
            const QString before = QLatin1String(selector) + "::before";
            ASSERT_EQ(HasRule(css, before), value != nullptr);
            if (!value) continue;
            // The box is the state's button, its image the state's image around it; a
            // state of the normal state's size has no rule for the box.
            if (width) {
                EXPECT_EQ(Values(css, selector, "width"), QStringList{QLatin1String(width)});
                EXPECT_EQ(Values(css, selector, "height"), QStringList{QLatin1String(height)});
                EXPECT_TRUE(Values(css, selector, "background-image").isEmpty());
                EXPECT_TRUE(Values(css, selector, "background-position").isEmpty());
            } else {
                EXPECT_FALSE(HasRule(css, selector));
            }
            const QString property = c.sprite ? "background-position" : "background-image";
            EXPECT_EQ(Values(css, before, property).value(0), value);
        }
        if (c.hoverSize) {
            EXPECT_EQ(Values(css, ".b-h:hover::before", "background-size"),
                      QStringList{c.hoverSize});
        }
        // While pressed, :hover matches as well: the :active rules come later.
        if (c.hover && c.active) {
            EXPECT_LT(css.indexOf(".b-h:hover::before {"), css.indexOf(".b-h:active::before {"));
        }
    }
}

// Without margins nothing of the above is written: the page of a project without a drop
// shadow is what it was.
TEST(ButtonsCssTest, NullMarginsWriteNoBeforeRules) {
    for (bool sprite : {false, true}) {
        PageOptions options;
        options.sprite = sprite;
        options.scales = {2};
        const QByteArray css = BuildButtonsCss(
            {Button("h", {"h.png", "h_o.png", "h_d.png"}, {80, 84, 80}, {24, 28, 24})}, options);
        EXPECT_FALSE(css.contains("::before")) << css.toStdString();
        EXPECT_FALSE(css.contains("pointer-events")) << css.toStdString();
        EXPECT_EQ(Values(css, ".b-h", "background-image").value(0), R"(url("h.png"))");
    }
}

TEST(ButtonsCssTest, CaptionsAreHiddenInOneRuleOfTheBaseClass) {
    const QByteArray css =
        BuildButtonsCss({Button("a", {"a.png"}, {8}, {8}), Button("b", {"b.png"}, {8}, {8})}, {});
    for (const char* property : {"position", "width", "height", "overflow", "clip-path"})
        EXPECT_EQ(Values(css, ".b > span", property).size(), 1) << property;
    EXPECT_EQ(Values(css, ".b > span", "position"), QStringList{"absolute"});
    EXPECT_EQ(Values(css, ".b > span", "clip-path"), QStringList{"inset(50%)"});
    EXPECT_EQ(css.count("> span"), 1);
}

TEST(ButtonsHtmlTest, PageLinksTheCssAndHoldsTheNavBetweenTheComments) {
    const std::vector<PageButton> buttons = {Button("home", {"h.png"}, {8}, {8}, "Home"),
                                             Button("about", {"a.png"}, {8}, {8}, "About"),
                                             Button("Home", {"h2.png"}, {8}, {8}, "Home again")};
    const QByteArray markup = BuildButtonsMarkup(buttons);
    EXPECT_EQ(markup,
              "<nav>\n<ul class=\"b-nav\">\n"
              "<li><a class=\"b b-home\" href=\"#\"><span>Home</span></a></li>\n"
              "<li><a class=\"b b-about\" href=\"#\"><span>About</span></a></li>\n"
              "<li><a class=\"b b-home-2\" href=\"#\"><span>Home again</span></a></li>\n"
              "</ul>\n</nav>\n");

    const QByteArray html = BuildButtonsHtml(buttons);
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>\n<html lang=\"en\">\n"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(
        html.contains("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    EXPECT_TRUE(html.contains("<title>Buttons</title>"));
    EXPECT_TRUE(html.contains("<link rel=\"stylesheet\" href=\"buttons.css\">"));
    EXPECT_TRUE(html.contains("<main>\n<h1>Buttons</h1>\n"));
    const QByteArray begin = "<!-- buttons: begin -->\n", end = "<!-- buttons: end -->";
    const qsizetype from = html.indexOf(begin) + begin.size(), to = html.indexOf(end);
    ASSERT_GE(from, begin.size());
    EXPECT_EQ(html.mid(from, to - from), markup);
    EXPECT_TRUE(html.endsWith("</main>\n</body>\n</html>\n"));
    EXPECT_TRUE(BuildButtonsHtml(buttons, "menu").contains("class=\"menu menu-home\""));
}

TEST(ButtonsHtmlTest, NoButtons) {
    EXPECT_TRUE(BuildButtonsMarkup({}).isEmpty());
    // With no buttons even the shared caption rule is left out, as it would have no selector.
    EXPECT_TRUE(BuildButtonsCss({}, {}).isEmpty());
    EXPECT_TRUE(BuildButtonsHtml({}).contains("<!-- buttons: begin -->\n<!-- buttons: end -->"));
}

}  // namespace
