// The pages' links and buttons-email.html.
#include "export/emailpage.h"

#include <gtest/gtest.h>

namespace {

PageButton Button(const QString& caption, const QString& file, int width, int height,
                  const QString& href = {}) {
    PageButton button{caption, {}, {file}, {width}, {height}};
    button.href = href;
    return button;
}

}  // namespace

// Every scheme a browser runs as script when the link is followed, in every spelling a
// browser reads as that scheme, is refused; every other link is written, without the blanks
// and controls at its ends that a browser drops.
TEST(PageLinks, LinksThatRunScriptOrHoldControlsAreRefused) {
    const struct {
        QString link;
        const char* refusal;  // nullptr: written as `written`
        QString written;
    } cases[] = {
        {"https://example.org/a?b=1&c=\"2\"", nullptr, "https://example.org/a?b=1&c=\"2\""},
        {"  https://example.org/\t", nullptr, "https://example.org/"},
        {"about.html#top", nullptr, "about.html#top"},
        {"mailto:info@example.org", nullptr, "mailto:info@example.org"},
        {"data:image/png;base64,iVBORw0KGgo=", nullptr, "data:image/png;base64,iVBORw0KGgo="},
        {"data:,hello", nullptr, "data:,hello"},
        // No scheme: a relative link, which stays on the site.
        {"javascript", nullptr, "javascript"},
        {"./javascript:alert(1)", nullptr, "./javascript:alert(1)"},
        {"1javascript:alert(1)", nullptr, "1javascript:alert(1)"},
        {"", nullptr, ""},
        {"javascript:alert(1)", "runs script (javascript:)", ""},
        {"JavaScript:alert(1)", "runs script (javascript:)", ""},
        {" \x01javascript:alert(1)", "runs script (javascript:)", ""},
        {"vbscript:msgbox(1)", "runs script (vbscript:)", ""},
        {"data:text/html,<script>alert(1)</script>", "runs script (data: text/html)", ""},
        {"DATA:Text/HTML;base64,PHNjcmlwdD4=", "runs script (data: text/html)", ""},
        {"data: text/html ;charset=utf-8,x", "runs script (data: text/html)", ""},
        {"data:image/svg+xml,<svg onload=alert(1)>", "runs script (data: image/svg+xml)", ""},
        {"data:application/xhtml+xml,x", "runs script (data: application/xhtml+xml)", ""},
        // A browser removes a tab or line break inside a URL: "java\tscript:" is javascript:.
        {"java\tscript:alert(1)", "holds a control character", ""},
        {"https://example.org/\nx", "holds a control character", ""},
        {"https://example.org/\x7F", "holds a control character", ""},
        {QString::fromUtf8("https://example.org/\xC2\x85"), "holds a control character", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const std::optional<QString> refusal = LinkRefusal(c.link);
        if (c.refusal) {
            EXPECT_EQ(refusal.value_or("written"), QLatin1String(c.refusal));
        } else {
            EXPECT_FALSE(refusal) << refusal->toStdString();
        }
        EXPECT_EQ(SafeLink(c.link), c.written);
    }
}

// The whole page: one table row, each button a linked image with its size as attributes and
// its styles inline; captions and links escaped, file names percent-encoded.
TEST(EmailPage, EachButtonIsALinkedImageOfItsSizeInOneTableRow) {
    const std::vector<PageButton> buttons = {
        Button("Home", "up_home.png", 80, 24, "https://example.org/?a=1&b=2"),
        Button("<b>\"Tom\" & 'Jerry'</b>", "up_tom?#%.png", 100, 30, "say \"hi\"<>"),
        Button(QString::fromUtf8("Über"), "up_uber.png", 60, 20),
        // A blank caption gets its image and no link.
        Button("  ", "up_.png", 40, 20, "https://example.org/blank"),
    };
    const QByteArray html = BuildEmailHtml(buttons, {});
    const QByteArray style =
        "\" border=\"0\" style=\"display:block; border:0; outline:none; text-decoration:none\">";
    EXPECT_EQ(html,
              "<!DOCTYPE html>\n"
              "<html lang=\"en\">\n"
              "<head>\n"
              "<meta charset=\"utf-8\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<title>Buttons</title>\n"
              "</head>\n"
              "<body>\n"
              "<!-- buttons: begin -->\n"
              "<table role=\"presentation\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\" "
              "style=\"border-collapse:collapse; border-spacing:0\">\n"
              "<tr>\n"
              "<td style=\"padding:0\"><a href=\"https://example.org/?a=1&amp;b=2\">"
              "<img src=\"up_home.png\" width=\"80\" height=\"24\" alt=\"Home" +
                  style +
                  "</a></td>\n"
                  "<td style=\"padding:0\"><a href=\"say &quot;hi&quot;&lt;&gt;\">"
                  "<img src=\"up_tom%3F%23%25.png\" width=\"100\" height=\"30\" "
                  "alt=\"&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;" +
                  style +
                  "</a></td>\n"
                  "<td style=\"padding:0\"><a href=\"#\">"
                  "<img src=\"up_uber.png\" width=\"60\" height=\"20\" alt=\"&#220;ber" +
                  style +
                  "</a></td>\n"
                  "<td style=\"padding:0\"><img src=\"up_.png\" width=\"40\" height=\"20\" "
                  "alt=\"" +
                  style +
                  "</td>\n"
                  "</tr>\n"
                  "</table>\n"
                  "<!-- buttons: end -->\n"
                  "</body>\n"
                  "</html>\n");
    // What e-mail clients drop is not used at all.
    EXPECT_FALSE(html.contains("<style"));
    EXPECT_FALSE(html.contains("background"));
    EXPECT_FALSE(html.contains("class="));
}

// With scales the images load the largest file at the scale-1 size; with a drop shadow's
// room the size is the whole image's; a name beginning with "/" stays in the folder.
TEST(EmailPage, ImagesLoadTheLargestScaleAtTheirWholeSize) {
    const struct {
        EmailOptions options;
        QString file;
        QByteArray image;
    } cases[] = {
        {{2, {}}, "up_home.png", "<img src=\"up_home@2x.png\" width=\"80\" height=\"24\""},
        {{3, {}}, "up_home.png", "<img src=\"up_home@3x.png\" width=\"80\" height=\"24\""},
        {{2, {9, 6, 9, 12}},
         "up_home.png",
         "<img src=\"up_home@2x.png\" width=\"98\" height=\"42\""},
        {{1, {}}, "/up_home.png", "<img src=\"./up_home.png\" width=\"80\" height=\"24\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image.toStdString());
        const QByteArray html = BuildEmailHtml({Button("Home", c.file, 80, 24)}, c.options);
        EXPECT_TRUE(html.contains(c.image)) << html.toStdString();
        EXPECT_EQ(html.count("<img "), 1);
    }
}
