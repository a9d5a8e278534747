/*
 * Checks how a caption and a NamingOptions value become file names along two paths:
 * ButtonFileName, which takes a line number, and ProposedButtonName, which does not. Small
 * builders change a few options from their defaults, and CheckNames runs one table row through
 * both paths and through IsSafeFileName. The other tests take single steps: the cut, accent
 * folding, the string helpers and the safety check.
 */
#include "export/naming.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/codepage.h"

namespace {

// Default options put "up_" before the name, as the rows with {} show; without the fix the bare
// core can be compared.
NamingOptions NoFix() {
    NamingOptions o;
    o.useFix = false;
    return o;
}

NamingOptions AlphaNoFix() {
    NamingOptions o = NoFix();
    o.alphaNumeric = true;
    return o;
}

NamingOptions Prefix(const QString& prefix) {
    NamingOptions o;
    o.prefix = prefix;
    return o;
}

NamingOptions Suffix(const QString& suffix) {
    NamingOptions o;
    o.suffix = suffix;
    return o;
}

NamingOptions User(const QString& name, bool useFix) {
    NamingOptions o;
    o.useUserName = true;
    o.userName = name;
    o.useFix = useFix;
    return o;
}

// The line feeds saveAll alone. An empty caption without a fix therefore gives "1" there but an
// empty proposal.
struct NameCase {
    QString caption;
    NamingOptions options;
    int line;
    QString saveAll;
    QString proposal;
};

void CheckNames(const NameCase& c) {
    const std::string where = c.caption.toStdString() + " line " + std::to_string(c.line);
    const QString all = ButtonFileName(c.caption, c.line, c.options);
    const QString one = ProposedButtonName(c.caption, c.options);
    EXPECT_EQ(all, c.saveAll) << where;
    EXPECT_EQ(one, c.proposal) << where;
    // An empty proposal passes too, since IsSafeFileName accepts the empty name.
    EXPECT_TRUE(IsSafeFileName(all)) << where;
    EXPECT_TRUE(IsSafeFileName(one)) << where;
}

// Only the core is lower-cased when saving all, so "Home" with prefix "Btn_" gives "Btn_home"; the
// proposal is lower-cased as a whole and gives "btn_home".
TEST(Naming, Examples) {
    const NameCase cases[] = {
        {QStringLiteral("\u00DCber uns!"), {}, 1, "up_uberuns", "up_uberuns"},
        {"Contact & Info", NoFix(), 1, "contactinfo", "contactinfo"},
        {QStringLiteral("A\u00F1o 2009 (new)"), AlphaNoFix(), 1, "ano2009new", "ano2009new"},
        {"Price: 5$", NoFix(), 1, "price:5", "price:5"},
        {"Home", Prefix("Btn_"), 1, "Btn_home", "btn_home"},
        {"Home", Suffix("_Over"), 1, "up_home_Over", "up_home_over"},
        // Kept characters pass in the default mode, not in the alphanumeric one.
        {"a_b+(c);'d\"", NoFix(), 1, "a_b+(c);'d\"", "a_b+(c);'d\""},
        {"a_b+(c);'d\"", AlphaNoFix(), 1, "abcd", "abcd"},
        // Empty caption: empty core. A name left empty would be a hidden file: the line
        // number names it.
        {"", {}, 1, "up_", "up_"},
        {"", NoFix(), 1, "1", ""},
        {"?! -", NoFix(), 7, "7", ""},
        // Differences only in removed characters, case or accents vanish.
        {"Home", {}, 1, "up_home", "up_home"},
        {"home!", {}, 2, "up_home", "up_home"},
        {QStringLiteral("H\u00D4me"), {}, 3, "up_home", "up_home"},
        // Letters outside the folding groups are neither folded nor lower-cased.
        {QStringLiteral("\u0178\u00C5\u00E5\u00DF"), NoFix(), 1,
         QStringLiteral("\u0178\u00C5\u00E5\u00DF"), QStringLiteral("\u0178\u00C5\u00E5\u00DF")},
        // Outside Windows-1252: '?', then removed or filtered.
        {QStringLiteral("\u041Fa\u4E2Db"), NoFix(), 1, "ab", "ab"},
        {QStringLiteral("\u041Fa\u4E2Db"), AlphaNoFix(), 1, "ab", "ab"},
        // User-defined name: caption ignored, line number only when saving all, the
        // proposal alone lower-cased.
        {"one", User("menu", false), 1, "menu_1", "menu"},
        {"two", User("menu", false), 2, "menu_2", "menu"},
        {"three", User("menu", false), 3, "menu_3", "menu"},
        {"x", User("Menu Top!", false), 10, "Menu Top!_10", "menu top!"},
        {"x", User("Menu", true), 2, "up_Menu_2", "up_menu"},
        {"x",
         [] {
             // Prefix and suffix go around the name and its line number: "P_", "Menu", "_4", "_S".
             // The proposal leaves out "_4" and becomes "p_menu_s".
             NamingOptions o = User("Menu", true);
             o.prefix = "P_";
             o.suffix = "_S";
             return o;
         }(),
         4, "P_Menu_4_S", "p_menu_s"},
    };
    for (const auto& c : cases) CheckNames(c);
}

// The order shows in the first row: cutting to 30 and then removing the blanks leaves 20
// characters. Removing first would leave 27, all under the limit, and the final "c" would survive.
TEST(Naming, CaptionCutBeforeRemoval) {
    const struct {
        QString caption;
        QString name;
    } cases[] = {
        // 40 characters; the first 30 are "ab " ten times.
        {QString("ab ").repeated(13) + "c", QString("ab").repeated(10)},
        {QString("x").repeated(30), QString("x").repeated(30)},
        {QString("x").repeated(29) + "yz", QString("x").repeated(29) + "y"},
        // Cut counts 8-bit characters: one character outside the basic plane is one '?'.
        {QString::fromUtf8("\xF0\x9F\x98\x80") + QString("x").repeated(30),
         QString("x").repeated(29)},
    };
    for (const auto& c : cases) {
        // The core is not empty and no user name is set, so the line number stays out and both
        // functions must agree.
        EXPECT_EQ(ButtonFileName(c.caption, 1, NoFix()), c.name) << c.caption.toStdString();
        EXPECT_EQ(ProposedButtonName(c.caption, NoFix()), c.name) << c.caption.toStdString();
    }
}

// Capitals in a group fold to the small plain letter as well, so code C9 gives 'e', while the
// unaccented "C" of the last caption keeps its case.
TEST(Naming, PrepareCaptionFoldsAccentGroups) {
    // The groups by their Windows-1252 codes.
    const struct {
        QByteArray codes;
        char plain;
    } groups[] = {
        {"\xE1\xE4\xE3\xE0\xE2\xC2\xC1\xC4\xC0\xC3", 'a'},
        {"\xF6\xF2\xF5\xF3\xF4\xD4\xD3\xD6\xD2\xD5", 'o'},
        {"\xE9\xEB\xE8\xEA\xCA\xC9\xCB\xC8", 'e'},
        {"\xED\xEF\xEC\xEE\xCE\xCD\xCF\xCC", 'i'},
        {"\xFA\xFC\xF9\xFB\xDB\xDA\xDC\xD9", 'u'},
        {"\xE7\xC7", 'c'},
        {"\xF1\xD1", 'n'},
    };
    for (const auto& g : groups) {
        // A whole group goes in as one caption. One byte is one character here, so the result is
        // the plain letter repeated once per code.
        EXPECT_EQ(PrepareCaption(FromAnsi(g.codes)), QString(g.codes.size(), QChar(g.plain)))
            << g.plain;
    }
    // Preparation neither removes nor lower-cases; unmappable characters become '?'.
    EXPECT_EQ(PrepareCaption(QStringLiteral("Caf\u00C9 \u0416!")), "Cafe ?!");
}

// LeftPart with a count beyond the text returns the whole text. ReplaceAll takes matches that
// don't overlap, so "aaaa" with "aa" to "a" gives "aa".
TEST(Naming, StringHelpers) {
    EXPECT_EQ(LeftPart("abc", 0), "");
    EXPECT_EQ(LeftPart("abc", 2), "ab");
    EXPECT_EQ(LeftPart("abc", 3), "abc");
    EXPECT_EQ(LeftPart("abc", 5), "abc");

    const struct {
        QString text, pattern, replacement, result;
    } replaces[] = {
        {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not scanned again
        {"abab", "ab", "b", "bb"},    {"aaaa", "aa", "a", "aa"},
        {"aXa", "x", "-", "aXa"},  // case-sensitive
        {"abc", "", "z", "abc"},   // empty pattern
        {"abc", "abc", "", ""},       {"", "a", "b", ""},
    };
    for (const auto& r : replaces) {
        EXPECT_EQ(ReplaceAll(r.text, r.pattern, r.replacement), r.result)
            << r.text.toStdString() << " / " << r.pattern.toStdString();
    }

    // List order matters.
    EXPECT_EQ(ReplaceAlternatives("ab", "a|bb", "b"), "b");
    // The alternatives run one after another over the whole text. With "a|bb", "ab" becomes "bb"
    // and then "b"; here "bb" is sought first, finds nothing, and the later "a" leaves "bb".
    EXPECT_EQ(ReplaceAlternatives("ab", "bb|a", "b"), "bb");
    const QString removed = QString::fromUtf16(kRemovedCharacters);
    // The input below has 18 characters before its colon, one for each entry. '|' separates the
    // entries and so cannot be one itself, which is why it stays in the result.
    EXPECT_EQ(removed.split(u'|').size(), 18);
    EXPECT_EQ(ReplaceAlternatives(" .,?!*-=&^%$#@/\\<>:_+();'\"|x", removed, ""), ":_+();'\"|x");

    // The input holds neighbours of the accepted ranges, such as '/' before '0', '@' before 'A'
    // and '{' after 'z', so a bound that is off by one shows.
    EXPECT_EQ(KeepAlphaNumeric(QStringLiteral("aZ09_ \u00E9-?/@[`{")), "aZ09");
    EXPECT_EQ(LowerAscii(QStringLiteral("ABCxyz@[`{\u00C4\u00C5\u0178")),
              QStringLiteral("abcxyz@[`{\u00C4\u00C5\u0178"));
}

// Separators and control characters become '_' one for one, in prefix, suffix and user name. A
// result of only dots matters as a whole: ".." turns into "__", but with the line number it is
// ".._1" and keeps its dots.
TEST(Naming, BuiltNamesStayInsideTheFolder) {
    NamingOptions dotPrefix;
    dotPrefix.prefix = ".";
    NamingOptions controls;
    // DEL and NUL are appended as QChar because a C string would end at the NUL. The three control
    // characters give "a_b__".
    controls.prefix = QString("a\tb") + QChar(0x7F) + QChar(0);
    const NameCase cases[] = {
        {"Home", Prefix("../"), 1, ".._home", ".._home"},
        {"Home", Prefix("..\\..\\"), 1, ".._.._home", ".._.._home"},
        {"Home", Suffix("/x"), 1, "up_home_x", "up_home_x"},
        {"x", User("..\\evil", true), 1, "up_.._evil_1", "up_.._evil"},
        {"x", User("/etc/passwd", false), 1, "_etc_passwd_1", "_etc_passwd"},
        {"x", User("..", false), 1, ".._1", "__"},
        {"x", User(".", false), 1, "._1", "_"},
        {"", dotPrefix, 1, "_", "_"},
        {"Home", controls, 1, "a_b__home", "a_b__home"},
    };
    for (const auto& c : cases) CheckNames(c);
}

// Just the exact names "." and ".." are refused for their dots, so "..." and "..a" pass. 0x1F is
// the last control code before the blank.
TEST(Naming, IsSafeFileName) {
    const struct {
        QString name;
        bool safe;
    } cases[] = {
        {"", true},      {"up_home", true}, {"...", true},    {"..a", true},
        {".", false},    {"..", false},     {"a/b", false},   {"a\\b", false},
        {"a\nb", false}, {"\x1F", false},   {"a\x7F", false}, {QString(QChar(0)), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeFileName(c.name), c.safe) << c.name.toStdString();
}

}  // namespace
