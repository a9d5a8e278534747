// ParseColor on any text, read as the code page or as UTF-8. A text it takes must give a
// colour that FormatColor writes so that it parses back to the same value; a text it
// refuses must fail with the error that names it.

#include "platform/codepage.h"
#include "platform/error.h"
#include "renderer/colors.h"
#include "support.h"

namespace {

void Check(const QString& text) {
    TColor color;
    try {
        color = ParseColor(text);
    } catch (const BrevinError& e) {
        FUZZ_CHECK(e.message().contains(text), "error does not name the text");
        return;
    }
    const QString written = FormatColor(color);
    TColor back = 0;
    try {
        back = ParseColor(written);
    } catch (const BrevinError&) {
        FUZZ_CHECK(false, "written form %s does not parse", qPrintable(written));
    }
    FUZZ_CHECK(back == color, "%s -> %08X -> %s -> %08X", qPrintable(text), uint32_t(color),
               qPrintable(written), uint32_t(back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(FromAnsi(bytes));
    Check(QString::fromUtf8(bytes));
    return 0;
}
