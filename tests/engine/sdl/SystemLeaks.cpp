// Window tests under LeakSanitizer: the system libraries a window loads keep a little memory to
// the end of the process on purpose (D-Bus's connection data, Mesa's software GL driver once SDL
// unloads it, Mesa's GLX client library on newer Mesa). Those are not the game's leaks: they are
// suppressed by the library's name, and the GL driver is kept loaded so that what it holds is
// still reachable at exit (an unloaded library's allocations cannot be told apart from the
// game's). A suppression names one system library and nothing of ours.

#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n";
}

namespace {

const bool kGlDriverKept = [] {
    for (const char* driver :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
          "/usr/lib/dri/swrast_dri.so"}) {
        if (dlopen(driver, RTLD_LAZY | RTLD_NODELETE) != nullptr) {
            return true;
        }
    }
    return false;
}();

}  // namespace
