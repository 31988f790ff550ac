// libasound is the one SDL loads for its ALSA driver, looked up at run time so
// the program does not link it itself; the handler is the library's own
// process-wide setting, so SDL's later use of it is quiet too.
#include "platform/quiet_alsa.h"

#include <dlfcn.h>

namespace {

extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

typedef void (*AlsaErrorHandler)(const char*, int, const char*, int, const char*, ...);
typedef int (*SetAlsaErrorHandler)(AlsaErrorHandler);

}  // namespace

void quietAlsaErrors(void) {
  static bool done = false;
  if (done) return;
  done = true;
  // Kept loaded: the handler must stay set for SDL's own dlopen of it.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(ignoreAlsaError);
}
