#include "platform/fontwarmup.h"

#if defined(BREVIN_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp() {
#if defined(BREVIN_HAVE_FONTCONFIG)
    // FcInit loads the configuration once for the process; Qt's later call finds it loaded.
    thread_ = std::thread([] { FcInit(); });
#endif
}

void FontConfigWarmUp::Wait() {
    if (thread_.joinable()) thread_.join();
}
