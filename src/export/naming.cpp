/*
 * Builds button file names in stages: the caption is prepared, filtered and lower-cased, then
 * prefix and suffix go on, and the replacement of unsafe characters comes last so that it covers
 * the user's own text too. A user-defined name skips the caption stages but not the last one. The
 * text helpers keep no state and return new strings, so the order of the calls alone decides the
 * result.
 */
#include "export/naming.h"

#include <QStringList>

#include "platform/codepage.h"

namespace {

// Shared by MakeSafe and IsSafeFileName, so whatever MakeSafe returns passes the check.
bool IsUnsafeChar(QChar c) {
    const char16_t u = c.unicode();
    return u == u'/' || u == u'\\' || u < 0x20 || u == 0x7F;
}

// Accents are folded before the filter runs; otherwise KeepAlphaNumeric would drop an "é" instead
// of keeping it as "e".
QString CaptionCore(const QString& caption, const NamingOptions& options) {
    const QString prepared = PrepareCaption(caption);
    const QString filtered =
        options.alphaNumeric
            ? KeepAlphaNumeric(prepared)
            : ReplaceAlternatives(prepared, QString::fromUtf16(kRemovedCharacters), QString());
    return LowerAscii(filtered);
}

QString WithFix(const QString& core, const NamingOptions& options) {
    return options.useFix ? options.prefix + core + options.suffix : core;
}

// Makes a built name a plain name inside its folder; see the header.
QString MakeSafe(QString name) {
    for (QChar& c : name) {
        if (IsUnsafeChar(c)) c = u'_';
    }
    // Tested on the whole name only: "../x" has already become ".._x" above and needs nothing
    // more.
    if (name == u"." || name == u"..") name.fill(u'_');
    return name;
}

}  // namespace

QString LeftPart(const QString& text, int n) {
    // A negative n gives an empty string; QString::left alone would return the whole text.
    return text.size() > n ? text.left(qMax(n, 0)) : text;
}

QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement) {
    // An empty pattern would match at `from` without advancing it, and the loop would never end.
    if (pattern.isEmpty()) return text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(pattern, from, Qt::CaseSensitive);
        if (at < 0) break;
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        from = at + pattern.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QString ReplaceAlternatives(const QString& text, const QString& alternatives,
                            const QString& replacement) {
    QString result = text;
    // Each pass works on the previous pass's result, so a later pattern can also match text that
    // an earlier replacement inserted.
    for (const QString& pattern : alternatives.split(u'|'))
        result = ReplaceAll(result, pattern, replacement);
    return result;
}

QString KeepAlphaNumeric(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            result += c;
    }
    return result;
}

QString LowerAscii(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

QString PrepareCaption(const QString& caption) {
    QString text = LeftPart(FromAnsi(ToAnsi(caption)), kMaxCaptionPart);
    for (const AccentGroup& group : kAccentGroups) {
        text = ReplaceAlternatives(text, QString::fromUtf16(group.characters),
                                   QString::fromUtf16(group.replacement));
    }
    return text;
}

QString ProposedButtonName(const QString& caption, const NamingOptions& options) {
    const QString core = options.useUserName ? options.userName : CaptionCore(caption, options);
    // Lower-cases after the fix, unlike ButtonFileName: prefix "Up_" and caption "Save As" give
    // "up_saveas" here and "Up_saveas" there.
    return MakeSafe(LowerAscii(WithFix(core, options)));
}

QString ButtonFileName(const QString& caption, int lineNumber, const NamingOptions& options) {
    if (options.useUserName) {
        const QString numbered = options.userName + u'_' + QString::number(lineNumber);
        return MakeSafe(WithFix(numbered, options));
    }
    const QString name = MakeSafe(WithFix(CaptionCore(caption, options), options));
    // Without prefix and suffix, a caption of removed characters alone (or none) leaves no
    // name: the file would be the hidden ".png". The line number names it instead.
    return name.isEmpty() ? QString::number(lineNumber) : name;
}

bool IsSafeFileName(const QString& name) {
    if (name == u"." || name == u"..") return false;
    for (const QChar c : name) {
        if (IsUnsafeChar(c)) return false;
    }
    return true;
}
