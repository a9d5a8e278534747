#include "export/emailpage.h"

#include <QUrl>

#include "export/exportoptions.h"
#include "export/previewpage.h"
#include "export/staterows.h"

namespace {

// What a browser's URL parser drops at either end of a link: C0 controls and the blank.
bool DroppedAtTheEnds(QChar c) {
    return c.unicode() <= 0x20;
}

QString TrimmedLink(const QString& link) {
    qsizetype from = 0, to = link.size();
    while (from < to && DroppedAtTheEnds(link[from])) ++from;
    while (to > from && DroppedAtTheEnds(link[to - 1])) --to;
    return link.sliced(from, to - from);
}

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The scheme of a URL, lower-cased, as a browser reads it: a letter, then letters, digits,
// "+", "-" and ".", then ":". Empty for a relative URL.
QString SchemeOf(const QString& url) {
    for (qsizetype i = 0; i < url.size(); ++i) {
        const char16_t c = url[i].unicode();
        if (c == u':') return i > 0 ? url.first(i).toLower() : QString();
        const bool digit = c >= u'0' && c <= u'9';
        if (!IsAsciiLetter(c) && (i == 0 || !(digit || c == u'+' || c == u'-' || c == u'.')))
            return {};
    }
    return {};
}

// The media type of a data: URL ("data:TYPE;base64,..."), lower-cased; text/plain when none.
QString DataType(const QString& url) {
    const qsizetype comma = url.indexOf(u',');
    const QString header = url.sliced(5, (comma < 0 ? url.size() : comma) - 5);
    const QString type = header.section(u';', 0, 0).trimmed().toLower();
    return type.isEmpty() ? QStringLiteral("text/plain") : type;
}

// A file name relative to the page as a URL: every byte but letters, digits, "-._~", "/"
// and "@" percent-encoded, so that a ":", "?", "#" or "%" of the name stays part of it, and
// a leading "/" gets "./" so that the name stays inside the page's folder.
QString FileUrl(const QString& file) {
    QString url = QString::fromLatin1(QUrl::toPercentEncoding(file, "/@"));
    if (url.startsWith(u'/')) url.prepend(u'.');
    return url;
}

}  // namespace

std::optional<QString> LinkRefusal(const QString& link) {
    const QString url = TrimmedLink(link);
    for (const QChar c : url)
        if (IsControl(c.unicode())) return QStringLiteral("holds a control character");
    const QString scheme = SchemeOf(url);
    if (scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript"))
        return QStringLiteral("runs script (%1:)").arg(scheme);
    if (scheme == QLatin1String("data")) {
        // The documents a browser shows with their scripts.
        const QString type = DataType(url);
        for (const char* document : {"text/html", "application/xhtml+xml", "image/svg+xml"})
            if (type == QLatin1String(document))
                return QStringLiteral("runs script (data: %1)").arg(type);
    }
    return std::nullopt;
}

QString SafeLink(const QString& link) {
    return LinkRefusal(link) ? QString() : TrimmedLink(link);
}

QByteArray BuildEmailHtml(const std::vector<PageButton>& buttons, const EmailOptions& options) {
    const size_t normal = size_t(ButtonState::Normal);
    const ImageMargins& room = options.margins;
    QString row;
    for (const PageButton& button : buttons) {
        const QString& file = button.files[normal];
        if (file.isEmpty()) continue;
        const bool linked = !button.caption.trimmed().isEmpty();
        const QString image =
            QStringLiteral("<img src=\"") + HtmlText(FileUrl(ScaledFileName(file, options.scale))) +
            QStringLiteral("\" width=\"%1\" height=\"%2\" alt=\"")
                .arg(std::max(0, button.widths[normal]) + room.left + room.right)
                .arg(std::max(0, button.heights[normal]) + room.top + room.bottom) +
            (linked ? HtmlText(button.caption) : QString()) +
            QStringLiteral(
                "\" border=\"0\" style=\"display:block; border:0; outline:none; "
                "text-decoration:none\">");
        const QString href = button.href.isEmpty() ? QStringLiteral("#") : HtmlText(button.href);
        row += QStringLiteral("<td style=\"padding:0\">") +
               (linked ? QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + image +
                             QStringLiteral("</a>")
                       : image) +
               QStringLiteral("</td>\n");
    }
    const QString page = QStringLiteral(
                             "<!DOCTYPE html>\n"
                             "<html lang=\"en\">\n"
                             "<head>\n"
                             "<meta charset=\"utf-8\">\n"
                             "<meta name=\"viewport\" content=\"width=device-width, "
                             "initial-scale=1\">\n"
                             "<title>Buttons</title>\n"
                             "</head>\n"
                             "<body>\n"
                             "<!-- buttons: begin -->\n"
                             "<table role=\"presentation\" border=\"0\" cellpadding=\"0\" "
                             "cellspacing=\"0\" style=\"border-collapse:collapse; "
                             "border-spacing:0\">\n"
                             "<tr>\n") +
                         row +
                         QStringLiteral(
                             "</tr>\n"
                             "</table>\n"
                             "<!-- buttons: end -->\n"
                             "</body>\n"
                             "</html>\n");
    // Every name is percent-encoded and every text escaped.
    return page.toLatin1();
}
