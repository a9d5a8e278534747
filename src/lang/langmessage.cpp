#include "lang/langmessage.h"

#include <QStringList>
#include <mutex>

namespace {

std::mutex activeMutex;
std::shared_ptr<const IniFile> activeFile;

// Cuts `value` into its "|"-separated pieces; see LangMessage.
QStringList SplitPieces(const QString& value) {
    QStringList pieces;
    const qsizetype n = value.size();
    qsizetype pos = 0;
    while (true) {
        if (pos < n && value[pos] == u'"') {
            // Quoted: up to the next quote that ends the value or precedes a "|". Without
            // one the piece is the rest of the value.
            qsizetype close = pos + 1;
            while (close < n &&
                   !(value[close] == u'"' && (close + 1 == n || value[close + 1] == u'|'))) {
                ++close;
            }
            pieces.append(value.sliced(pos + 1, close - pos - 1));
            pos = close + 1;  // at the "|" after the closing quote, or past the end
        } else {
            qsizetype bar = value.indexOf(u'|', pos);
            if (bar < 0) bar = n;
            pieces.append(value.sliced(pos, bar - pos));
            pos = bar;
        }
        if (pos >= n) break;
        ++pos;  // over the "|"
        if (pos == n) {
            pieces.append(QStringLiteral(" "));
            break;
        }
    }
    return pieces;
}

}  // namespace

void SetActiveLanguageFile(std::shared_ptr<const IniFile> file) {
    std::lock_guard lock(activeMutex);
    activeFile = std::move(file);
}

std::shared_ptr<const IniFile> ActiveLanguageFile() {
    std::lock_guard lock(activeMutex);
    return activeFile;
}

QString LangMessage(const QString& key, const QString& english) {
    return LangSectionText(QStringLiteral("Misc"), key, english);
}

QString LangSectionText(const QString& section, const QString& key, const QString& english) {
    const std::shared_ptr<const IniFile> file = ActiveLanguageFile();
    if (!file) return english;
    const QString value = file->ReadString(section, key, QString());
    if (value.isEmpty()) return english;
    if (!value.contains(u'|')) return value;
    return SplitPieces(value).join(QStringLiteral("\r\n"));
}

QString LangMessage(const LangText& text) {
    return LangMessage(QString::fromLatin1(text.key), QString::fromLatin1(text.english));
}
