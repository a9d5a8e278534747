#include "export/exportoptions.h"

#include <QStringList>

ScaleSet ScaleSet::Parse(QStringView text) {
    ScaleSet set;
    set.bits_ = 0;
    for (QStringView part : text.split(u',')) {
        bool ok = false;
        const int k = part.trimmed().toInt(&ok);
        if (ok && k >= 1 && k <= 3) set.bits_ |= 1u << (k - 1);
    }
    if (set.bits_ == 0) set.bits_ = 1;
    return set;
}

ScaleSet ScaleSet::Of(std::initializer_list<int> scales) {
    ScaleSet set;
    set.bits_ = 0;
    for (int k : scales)
        if (k >= 1 && k <= 3) set.bits_ |= 1u << (k - 1);
    if (set.bits_ == 0) set.bits_ = 1;
    return set;
}

ScaleSet ScaleSet::With(int scale, bool on) const {
    ScaleSet set = *this;
    if (scale < 1 || scale > 3) return set;
    if (on)
        set.bits_ |= 1u << (scale - 1);
    else
        set.bits_ &= ~(1u << (scale - 1));
    if (set.bits_ == 0) set.bits_ = 1;
    return set;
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

QString ScaledFileName(const QString& name, int scale) {
    if (scale == 1) return name;
    const QString tag = QStringLiteral("@%1x").arg(scale);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < name.lastIndexOf(u'/')) return name + tag;
    return name.left(dot) + tag + name.mid(dot);
}

bool AlphaEdgesPossible(const ExportOptions& options) {
    return options.transColor >= tcFont && options.transColor < tcNone &&
           FormatOf(options.format).alpha;
}

bool AlphaEdgesApply(const ExportOptions& options) {
    return options.alphaEdges && AlphaEdgesPossible(options);
}
