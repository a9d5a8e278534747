// The web pages an export writes, judged by the checkers a front-end developer runs: the Nu
// HTML Checker on buttons.html and the preview page, stylelint (the standard configuration,
// tests/web/.stylelintrc) on buttons.css, axe-core in headless Chromium on both pages; and
// the pages used with the keyboard and the mouse over the DevTools protocol
// (tests/web/keyboard.js). The checkers are the pinned npm packages of tests/web, installed
// by scripts/install-deps.sh into .cache/web-checks (or where BREVIN_WEB_TOOLS names their
// node_modules folder); nothing here needs the network.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "cli_support.h"
#include "export/buttonpage.h"

namespace {

const QString kSource = QStringLiteral(BREVIN_SOURCE);

QString Tools() {
    const QString set = qEnvironmentVariable("BREVIN_WEB_TOOLS");
    return set.isEmpty() ? kSource + "/.cache/web-checks/node_modules" : set;
}

QString VnuJar() {
    return Tools() + "/vnu-jar/build/dist/vnu.jar";
}

// Fails the test when a checker is not installed.
bool ToolsInstalled() {
    for (const QString& path :
         {VnuJar(), Tools() + "/stylelint/bin/stylelint.mjs", Tools() + "/axe-core/axe.min.js"}) {
        if (!QFile::exists(path)) {
            ADD_FAILURE() << path.toStdString()
                          << " is missing: run scripts/install-deps.sh (it installs the pinned "
                             "checkers of tests/web into .cache/web-checks)";
            return false;
        }
    }
    return true;
}

struct Run {
    int exitCode = -1;
    QString out, err;
};

Run RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted(60000)) << program.toStdString();
    EXPECT_TRUE(p.waitForFinished(300000)) << program.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The Nu HTML Checker's findings on the pages, errors and warnings alike. Its CSS grammar
// does not know image-set() (the standard form of the page's -webkit-image-set()); that one
// message about the preview page's inline style is left out, nothing else.
QString VnuFindings(const QStringList& pages) {
    const Run r = RunTool(
        "java", QStringList{"-jar", VnuJar(), "--Werror", "--format", "gnu", "--filterpattern",
                            ".*\u201Cbackground-image\u201D: \u201Cimage-set\\(.*"} +
                    pages);
    return r.exitCode == 0 && r.err.trimmed().isEmpty() ? QString() : r.err + r.out;
}

QString StylelintFindings(const QStringList& sheets) {
    const Run r = RunTool("node", QStringList{Tools() + "/stylelint/bin/stylelint.mjs", "--config",
                                              kSource + "/tests/web/.stylelintrc",
                                              "--config-basedir", Tools(), "--formatter", "unix"} +
                                      sheets);
    return r.exitCode == 0 && r.out.trimmed().isEmpty() ? QString() : r.out + r.err;
}

// axe-core's violations and incomplete results on a page, one line each ("none" for none):
// the harness loads the page in a frame, puts axe into it and runs it there.
QString AxeFindings(const QString& page) {
    const QString harness = QFileInfo(page).absolutePath() + "/axe-harness.html";
    const QByteArray html =
        R"html(<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>axe</title></head><body>
<iframe id="page" title="page" src=")html" +
        QUrl::fromLocalFile(page).toEncoded() + R"html(" width="1200" height="900"></iframe>
<pre id="out">pending</pre>
<script>
var frame = document.getElementById('page'), out = document.getElementById('out');
frame.onload = function () {
  var w = frame.contentWindow, d = w.document, s = d.createElement('script');
  s.src = ')html" +
        QUrl::fromLocalFile(Tools() + "/axe-core/axe.min.js").toEncoded() +
        R"html(';
  s.onload = function () {
    w.axe.run(d, {resultTypes: ['violations', 'incomplete']}).then(function (r) {
      var found = [];
      [['violation', r.violations], ['incomplete', r.incomplete]].forEach(function (kind) {
        kind[1].forEach(function (v) {
          v.nodes.forEach(function (n) { found.push(kind[0] + ' ' + v.id + ' ' + n.target.join(' ')); });
        });
      });
      out.textContent = encodeURIComponent(found.length ? found.join('\n') : 'none');
    }, function (e) { out.textContent = encodeURIComponent('error ' + e); });
  };
  s.onerror = function () { out.textContent = 'axe did not load'; };
  d.head.appendChild(s);
};
</script></body></html>)html";
    WriteFile(harness, html);
    const QString report = QUrl::fromPercentEncoding(BrowserReport(harness).toLatin1());
    QFile::remove(harness);
    return report;
}

// The buttons of the states example as written with `--css` into `folder`, the third one
// disabled and a blank line after the second: the page files are written again from them.
void WriteMenuWithDisabledAndBlank(const QString& folder, bool sprite) {
    const char* cores[] = {"menu_home", "menu_aboutus", "menu_products", "menu_contactinfo"};
    const char* captions[] = {"Home", " ", "Products", "Contact & Info"};
    std::vector<PageButton> buttons;
    for (int i = 0; i < 4; ++i) {
        PageButton button;
        button.caption = captions[i];
        button.core = cores[i];
        // Normal, hover and pressed, as the states example has them; focus and disabled off.
        const char* suffixes[] = {"", "_hover", "_pressed"};
        for (int s = 0; s < int(std::size(suffixes)); ++s) {
            button.files[size_t(s)] =
                QLatin1String(cores[i]) + (sprite ? "" : suffixes[s]) + ".png";
            button.widths[size_t(s)] = 180;
            button.heights[size_t(s)] = 44;
        }
        button.disabled = i == 2;
        buttons.push_back(button);
    }
    PageOptions options;
    options.sprite = sprite;
    WriteFile(folder + "/buttons.css", BuildButtonsCss(buttons, options));
    WriteFile(folder + "/buttons.html", BuildButtonsHtml(buttons));
}

// An export of the example projects with web pages and the preview.
struct WebExport {
    const char* name;
    const char* project;  // in examples/
    QStringList options;
    bool disabledAndBlank = false;  // the page files written again, see above
};

const WebExport kExports[] = {
    {"files", "menu-states.btn", {}},
    {"files at 1x and 2x", "menu-states.btn", {"--scales", "1,2"}},
    {"sprite sheets at 1x and 2x", "menu-states.btn", {"--sprite", "--scales", "1,2"}},
    {"WebP with the PNG fallback",
     "menu-states.btn",
     {"-f", "webp", "--scales", "1,2", "--set", "web.fallback=png"}},
    {"drop shadow and a class of its own",
     "menu-states.btn",
     {"--scales", "1,2", "--set", "dropshadow.use=1", "--set", "web.cssclass=nav-btn"}},
    {"drop shadow on sprite sheets",
     "menu-states.btn",
     {"--sprite", "--set", "dropshadow.use=1", "--set", "hover.dropshadow.blur=8"}},
    {"pill menu", "pill-menu.btn", {"--scales", "1,2"}},
    {"rounded tabs", "rounded-tabs.btn", {}},
    {"disabled button and blank caption", "menu-states.btn", {}, true},
    {"disabled button and blank caption on sheets", "menu-states.btn", {"--sprite"}, true},
};

}  // namespace

TEST(WebChecks, ExportedPagesPassTheHtmlCssAndAccessibilityCheckers) {
    if (!ToolsInstalled()) return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList pages, sheets;
    for (const WebExport& e : kExports) {
        SCOPED_TRACE(e.name);
        const QString folder = dir.filePath(QString::fromLatin1(e.name).replace(' ', '-'));
        ASSERT_TRUE(QDir().mkpath(folder));
        const Result r = Render(QStringList{"-q", "--css", "--preview", "-o", folder} + e.options +
                                QStringList{QStringLiteral(BREVIN_EXAMPLES "/") + e.project});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        if (e.disabledAndBlank)
            WriteMenuWithDisabledAndBlank(folder, e.options.contains("--sprite"));
        pages << folder + "/buttons.html" << folder + "/_temp_buttons.html";
        sheets << folder + "/buttons.css";
    }
    EXPECT_EQ(VnuFindings(pages), "");
    EXPECT_EQ(StylelintFindings(sheets), "");
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        EXPECT_EQ(AxeFindings(page), "none");
    }
}

// The checkers find what the pages had before: the preview page as it still is without web
// pages (no doctype, "font-style: bold", alt "button_1", a red on light blue that is hard to
// read), and a style sheet the standard configuration refuses.
TEST(WebChecks, TheCheckersFindTheFaultsOfThePagesAsTheyWere) {
    if (!ToolsInstalled()) return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Result r = Render({"-q", "--preview", "-o", dir.path(), kStatesExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString preview = dir.filePath("_temp_buttons.html");
    const QString vnu = VnuFindings({preview});
    EXPECT_TRUE(vnu.contains("DOCTYPE")) << vnu.toStdString();
    EXPECT_TRUE(vnu.contains("font-style")) << vnu.toStdString();
    const QString axe = AxeFindings(preview);
    for (const char* rule : {"html-has-lang", "color-contrast", "landmark-one-main"})
        EXPECT_TRUE(axe.contains(QLatin1String("violation ") + rule)) << axe.toStdString();

    const QString sheet = dir.filePath("old.css");
    WriteFile(sheet, ".B_Home {\n    background-image: url(home.png);\n    font-style: bold;\n}\n");
    const QString found = StylelintFindings({sheet});
    for (const char* rule : {"selector-class-pattern", "function-url-quotes"})
        EXPECT_TRUE(found.contains(QLatin1String(rule))) << found.toStdString();
}

// The user guide the help window shows is a page the checkers pass as well.
TEST(WebChecks, TheUserGuidePassesTheHtmlCheckerAndAxe) {
    if (!ToolsInstalled()) return;
    const QString guide = kSource + "/help/index.html";
    EXPECT_EQ(VnuFindings({guide}), QString());
    const QString axe = AxeFindings(guide);
    EXPECT_EQ(axe, "none") << axe.toStdString();
}

namespace {

struct Journey {
    QJsonArray tabs, mouse, boxes, links;
};

// keyboard.js on the page: `tabs` presses of Tab, then the mouse over every button.
Journey Travel(const QString& page, int tabs) {
    const Run r = RunTool("node", {kSource + "/tests/web/keyboard.js", "chromium",
                                   QUrl::fromLocalFile(page).toString(), QString::number(tabs)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    return {o.value("tabs").toArray(), o.value("mouse").toArray(), o.value("boxes").toArray(),
            o.value("links").toArray()};
}

// The file a look (background-image @ position) names first, without its folder.
QString FirstFile(const QString& look) {
    const qsizetype start = look.indexOf("url(\"");
    if (start < 0) return look;
    const qsizetype end = look.indexOf("\")", start);
    return QUrl(look.mid(start + 5, end - start - 5)).fileName();
}

QString Position(const QString& look) {
    return look.mid(look.indexOf(" @ ") + 3);
}

}  // namespace

// Tab goes from link to link past the blank line and the disabled button, and each link the
// keyboard reaches shows the hover look (the states example has no focus state); a click
// leaves no focus look behind. The disabled button neither hovers nor presses, and is
// announced as disabled; the menu is a row without gaps.
TEST(ButtonsPageKeyboard, TabShowsTheFocusLookAndDisabledButtonsStayAsTheyAre) {
    for (const bool sprite : {false, true}) {
        SCOPED_TRACE(sprite ? "sheets" : "files");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QStringList args = {"-q", "--css", "-o", dir.path(), kStatesExample};
        if (sprite) args.prepend("--sprite");
        const Result r = Render(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        WriteMenuWithDisabledAndBlank(dir.path(), sprite);

        const Journey j = Travel(dir.filePath("buttons.html"), 3);
        ASSERT_EQ(j.tabs.size(), 3);
        const char* reached[] = {"b b-menu-home", "b b-menu-contactinfo"};
        const char* hoverFiles[] = {"menu_home_hover.png", "menu_contactinfo_hover.png"};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const QJsonObject tab = j.tabs[i].toObject();
            EXPECT_EQ(tab.value("className").toString(), reached[i]);
            EXPECT_TRUE(tab.value("focusVisible").toBool());
            const QString look = tab.value("look").toString();
            if (sprite)
                EXPECT_EQ(Position(look), "0px -44px") << look.toStdString();
            else
                EXPECT_EQ(FirstFile(look), hoverFiles[i]) << look.toStdString();
        }
        // Past the last link the focus leaves the menu.
        EXPECT_FALSE(j.tabs[2].toObject().value("className").toString().startsWith("b "));

        ASSERT_EQ(j.mouse.size(), 4);
        for (const QJsonValue& value : j.mouse) {
            const QJsonObject m = value.toObject();
            const QString name = m.value("className").toString();
            SCOPED_TRACE(name.toStdString());
            const QString rest = m.value("rest").toString();
            // After the click the link has the focus but not the keyboard's: no focus look.
            EXPECT_EQ(m.value("after").toString(), rest);
            if (name.contains("is-disabled") || name == "b b-menu-aboutus") {
                // The disabled button and the blank line's image take no pointer.
                EXPECT_EQ(m.value("hover").toString(), rest);
                EXPECT_EQ(m.value("pressed").toString(), rest);
            } else {
                EXPECT_NE(m.value("hover").toString(), rest);
                EXPECT_NE(m.value("pressed").toString(), m.value("hover").toString());
            }
        }

        // One row, each button where the one before it ends.
        ASSERT_EQ(j.boxes.size(), 4);
        const QStringList first = j.boxes[0].toString().split(' ');
        for (int i = 0; i < 4; ++i) {
            const QStringList box = j.boxes[i].toString().split(' ');
            ASSERT_EQ(box.size(), 4);
            EXPECT_EQ(box[0].toDouble(), first[0].toDouble() + 180 * i) << i;
            EXPECT_EQ(box[1], first[1]) << i;
            EXPECT_EQ(box[2] + " " + box[3], "180 44") << i;
        }

        // Three links: the blank line has none; the disabled one is announced so.
        QStringList links;
        for (const QJsonValue& value : j.links) {
            const QJsonObject link = value.toObject();
            links << link.value("name").toString() +
                         (link.value("disabled").toBool() ? " (disabled)" : "");
        }
        EXPECT_EQ(links, QStringList({"Home", "Products (disabled)", "Contact & Info"}));
    }
}
