// The project reader: any bytes as a project file, read into a project state with the
// options of File > Open, the button rendered when that is cheap, then the project saved
// and read again. A bad value may stop the reading with an error; it must not crash, and a
// project that reads must save and read back to the same keys.
#include <QStringList>
#include <vector>

#include "platform/error.h"
#include "platform/inifile.h"
#include "project/projectstate.h"
#include "renderer/zandel.h"
#include "support.h"

namespace {

// Working images up to this many pixels are rendered; a project can ask for far more.
constexpr int64_t kCheapPixels = 64 * 1024;

void RenderIfCheap(TZandel& b) {
    const int64_t w = int64_t(b.Width()) + 1, h = int64_t(b.Height()) + 1;
    const int64_t s = std::max(1, b.Sampling());
    const bool refused = !b.RenderFits(PhysicalMemoryBytes());
    if (!refused && w * h * s * s > kCheapPixels) {
        if (w * h > kCheapPixels) return;
        b.SetSampling(1);
    }
    try {
        b.Render();
    } catch (const BrevinError&) {
        // Too large, or a layer that cannot be made: reported, not drawn.
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniFile ini = IniFile::FromBytes(bytes);

    ProjectState state;
    state.SetWarningHandler([](const QString&) {});
    try {
        state.ReadKeys(ini, ReadOptions{});
    } catch (const BrevinError&) {
        return 0;  // a colour that cannot be read ends the reading
    }
    RenderIfCheap(state.Button());

    // Saved and read again, the project is the same.
    IniFile saved;
    state.WriteKeys(saved);
    ProjectState again;
    again.SetWarningHandler([](const QString&) {});
    try {
        again.ReadKeys(IniFile::FromBytes(saved.ToBytes()), ReadOptions{});
    } catch (const BrevinError& e) {
        FUZZ_CHECK(false, "saved project does not read: %s", qPrintable(e.message()));
    }
    const std::vector<KeyValue> first = state.KeyValues(), second = again.KeyValues();
    FUZZ_CHECK(first.size() == second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        FUZZ_CHECK(first[i].value == second[i].value, "[%s] %s: '%s' became '%s'",
                   qPrintable(first[i].section), qPrintable(first[i].key),
                   fuzz::Printable(first[i].value).constData(),
                   fuzz::Printable(second[i].value).constData());
    }
    return 0;
}
