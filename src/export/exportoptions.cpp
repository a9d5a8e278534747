/*
 * Keeps the set of output scales as three bits, puts scale and state marks into file names, and
 * decides which export options take effect. Every set built from text, a list or a change goes
 * through one function that turns an empty result into {1}. The option checks ask the format table
 * what the chosen format can do.
 */
#include "export/exportoptions.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The bit of a scale in a set; none for a scale outside 1..3.
unsigned BitOf(int scale) {
    // Scales 1, 2 and 3 give 1, 2 and 4. The 0 for other numbers lets callers OR it in without a
    // check of their own.
    return scale >= 1 && scale <= 3 ? 1u << (scale - 1) : 0u;
}

}  // namespace

ScaleSet ScaleSet::FromBits(unsigned bits) {
    ScaleSet set;
    set.bits_ = bits != 0 ? bits : 1u;
    return set;
}

ScaleSet ScaleSet::Parse(QStringView text) {
    unsigned bits = 0;
    for (QStringView part : text.split(u',')) {
        bool ok = false;
        const int k = part.trimmed().toInt(&ok);
        if (ok) bits |= BitOf(k);
    }
    return FromBits(bits);
}

ScaleSet ScaleSet::Of(std::initializer_list<int> scales) {
    unsigned bits = 0;
    for (int k : scales) bits |= BitOf(k);
    return FromBits(bits);
}

ScaleSet ScaleSet::With(int scale, bool on) const {
    // Taking 2 out of {2} leaves no bits, which FromBits turns into {1}. A scale outside 1..3 has
    // no bit, so the set stays as it is.
    return FromBits(on ? bits_ | BitOf(scale) : bits_ & ~BitOf(scale));
}

std::vector<int> ScaleSet::List() const {
    std::vector<int> list;
    for (int k = 1; k <= 3; ++k)
        if (Has(k)) list.push_back(k);
    return list;
}

QString ScaleSet::Text() const {
    QStringList parts;
    for (int k : List()) parts << QString::number(k);
    return parts.join(u',');
}

namespace {

// Where a tag goes in a name: before its extension (the last dot of its last part), or at
// its end.
qsizetype TagPlace(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.b/home" has its last dot before the slash, so that dot belongs to the folder and the tag
    // goes at the end.
    return dot < 0 || dot < name.lastIndexOf(u'/') ? name.size() : dot;
}

QString Tagged(const QString& name, const QString& tag) {
    const qsizetype at = TagPlace(name);
    return name.left(at) + tag + name.mid(at);
}

}  // namespace

QString ScaledFileName(const QString& name, int scale) {
    if (scale == 1) return name;
    return Tagged(name, QStringLiteral("@%1x").arg(scale));
}

QString UnscaledFileName(const QString& name, int scale) {
    if (scale == 1) return name;
    const QString tag = QStringLiteral("@%1x").arg(scale);
    const qsizetype at = TagPlace(name);
    if (!QStringView(name).first(at).endsWith(tag)) return name;
    return name.left(at - tag.size()) + name.mid(at);
}

QString StateFileName(const QString& name, ButtonState state) {
    const char* suffix = RowOf(state).fileSuffix;
    return *suffix ? Tagged(name, QString::fromLatin1(suffix)) : name;
}

bool AlphaEdgesPossible(const ExportOptions& options) {
    // The upper bound leaves out tcNone; with no format chosen, FormatOf gives PNG's row, which
    // keeps alpha.
    return options.transColor >= tcFont && options.transColor < tcNone &&
           FormatOf(options.format).alpha;
}

bool AlphaEdgesApply(const ExportOptions& options) {
    return options.alphaEdges && AlphaEdgesPossible(options);
}

bool IsCssClassName(const QString& name) {
    static const QRegularExpression form(QStringLiteral("^[a-z][a-z0-9]*(-[a-z0-9]+)*$"));
    return name.size() <= 32 && form.match(name).hasMatch();
}

bool FallbackApplies(const ExportOptions& options) {
    // The formats that not every browser shows: WebP and AVIF.
    const QLatin1String name(FormatOf(options.format).name);
    return options.fallbackPng && (name == QLatin1String("webp") || name == QLatin1String("avif"));
}
