#include "sound/sound_libraries.h"

#include <dlfcn.h>

namespace dodoveze {

namespace {

// Looks up one function of a loaded library; false when it is not there.
template <typename Pointer>
bool find(void* handle, Pointer& slot, const char* name) {
    slot = reinterpret_cast<Pointer>(::dlsym(handle, name));
    return slot != nullptr;
}

}  // namespace

// Each library by its versioned name (the one its package installs), every
// function looked up; kept loaded for the rest of the run.
#define DODOVEZE_LOOK_UP(name) complete = find(handle, table.name, #name) && complete;

const PulseLibrary* pulse_library() {
    static const PulseLibrary* const loaded = []() -> const PulseLibrary* {
        static PulseLibrary table;
        void* handle = ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return nullptr;
        bool complete = true;
        DODOVEZE_PULSE_FUNCTIONS(DODOVEZE_LOOK_UP)
        return complete ? &table : nullptr;
    }();
    return loaded;
}

const AlsaLibrary* alsa_library() {
    static const AlsaLibrary* const loaded = []() -> const AlsaLibrary* {
        static AlsaLibrary table;
        void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return nullptr;
        bool complete = true;
        DODOVEZE_ALSA_FUNCTIONS(DODOVEZE_LOOK_UP)
        return complete ? &table : nullptr;
    }();
    return loaded;
}

#undef DODOVEZE_LOOK_UP

}  // namespace dodoveze
