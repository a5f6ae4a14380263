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

#define DODOVEZE_LOOK_UP(name) complete = find(handle, table.name, #name) && complete;

bool look_up(void* handle, PulseLibrary& table) {
    bool complete = true;
    DODOVEZE_PULSE_FUNCTIONS(DODOVEZE_LOOK_UP)
    return complete;
}

bool look_up(void* handle, AlsaLibrary& table) {
    bool complete = true;
    DODOVEZE_ALSA_FUNCTIONS(DODOVEZE_LOOK_UP)
    return complete;
}

#undef DODOVEZE_LOOK_UP

// A library by its versioned name (the one its package installs), every
// function looked up; kept loaded for the rest of the run.
template <typename Table>
const Table* load(const char* soname) {
    static Table table;
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr && look_up(handle, table) ? &table : nullptr;
}

}  // namespace

const PulseLibrary* pulse_library() {
    static const PulseLibrary* const loaded = load<PulseLibrary>("libpulse.so.0");
    return loaded;
}

const AlsaLibrary* alsa_library() {
    static const AlsaLibrary* const loaded = load<AlsaLibrary>("libasound.so.2");
    return loaded;
}

}  // namespace dodoveze
