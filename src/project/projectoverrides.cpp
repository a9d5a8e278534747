/*
 * Turns settings given as text into key values that the project's loader can read. ParseKeySetting
 * splits a setting and looks its key up through ProjectFileKeyNamed. SettingReads and
 * SettingTakenAs then judge the value without changing it, and ToKeyValue passes it on as typed.
 * Lists of captions and links take a separate path and end as one encoded value each.
 */
#include "project/projectoverrides.h"

#include "platform/inifile.h"
#include "platform/strtoint.h"
#include "project/buttonstates.h"
#include "project/projectkeys.h"

std::optional<NamedKey> ProjectFileKeyNamed(const QString& section, const QString& name) {
    const auto sameName = [](const QString& a, const char* b) {
        return IniFile::SameName(a, QString::fromLatin1(b));
    };
    for (ButtonState state : kExtraStates) {
        const QString stateSection = StateSectionName(state);
        if (!IniFile::SameName(section, stateSection)) continue;
        // "use" has no row in the table, so its key stays nullptr, which SettingReads relies on to
        // recognise it.
        if (sameName(name, "use"))
            return NamedKey{stateSection, QStringLiteral("use"), state, nullptr};
        if (const ProjectKey* key = StateKeyNamed(name))
            return NamedKey{stateSection, StateKeyName(*key), state, key};
        // A state's section holds nothing else, so the search ends here instead of going on to the
        // table.
        return std::nullopt;
    }
    for (const ProjectKey& key : ProjectKeys())
        if (sameName(section, key.section) && sameName(name, key.name))
            return NamedKey{QLatin1String(key.section), QLatin1String(key.name),
                            ButtonState::Normal, &key};
    return std::nullopt;
}

ParsedKeySetting ParseKeySetting(const QString& text) {
    const qsizetype equals = text.indexOf(u'=');
    const qsizetype dot = text.indexOf(u'.');
    // A dot after the "=" belongs to the value, so "text=a.b" is refused.
    if (equals < 0 || dot < 0 || dot > equals)
        return {std::nullopt, QStringLiteral("\"%1\" is not SECTION.KEY=VALUE").arg(text)};
    // For "hover.colors.background=1" the dot is at 5 and the "=" at 23, giving "hover" and the 17
    // characters "colors.background".
    const QString section = text.first(dot), name = text.sliced(dot + 1, equals - dot - 1);
    const std::optional<NamedKey> key = ProjectFileKeyNamed(section, name);
    if (!key)
        return {std::nullopt,
                QStringLiteral("%1.%2 is not a key of a project file").arg(section, name)};
    return {KeySetting{*key, text.sliced(equals + 1)}, {}};
}

bool SettingReads(const KeySetting& setting) {
    if (setting.key.key) return StateValueReads(*setting.key.key, setting.value);
    int32_t out = 0;
    return TryStrToInt(setting.value.trimmed(), out);
}

std::optional<int> SettingTakenAs(const KeySetting& setting) {
    const ProjectKey* key = setting.key.key;
    if (!key || key->type != KeyType::Integer || !key->rule.files) return std::nullopt;
    int32_t v = 0;
    if (!TryStrToInt(setting.value.trimmed(), v)) return std::nullopt;
    const int taken = key->rule(int(v));
    // With Choice(3), 7 is taken as 2 and reported, while 1 stays 1 and gives nullopt.
    if (taken == int(v)) return std::nullopt;
    return taken;
}

KeyValue ToKeyValue(const KeySetting& setting) {
    return {setting.key.section, setting.key.name, setting.value};
}

QStringList CaptionLinesOf(const QString& text) {
    QString lines = text;
    // CR LF goes first, or its CR would become a second line break. "a\r\nb\r\n" gives "a" and
    // "b"; an empty text gives one empty caption.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    if (lines.endsWith(u'\n')) lines.chop(1);
    return lines.split(u'\n');
}

KeyValue CaptionsKeyValue(const QStringList& captions) {
    return {QStringLiteral("text"), QStringLiteral("morecaptions"),
            ProjectState::EncodeCaptions(captions)};
}

KeyValue LinksKeyValue(const QStringList& links) {
    return {QStringLiteral("web"), QStringLiteral("links"), ProjectState::EncodeCaptions(links)};
}
