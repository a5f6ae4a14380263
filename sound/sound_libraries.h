#pragma once
// The sound libraries, loaded when the sound thread first opens a device,
// not when the program starts: the path to the title loads no more than the
// C and C++ runtimes. A library that is not installed means silence, as a
// missing sound server does. Each table holds the functions used, by their
// own names.
#include <alsa/asoundlib.h>
#include <pulse/pulseaudio.h>

namespace dodoveze {

// clang-format off
#define DODOVEZE_PULSE_FUNCTIONS(F)     \
    F(pa_context_connect)               \
    F(pa_context_disconnect)            \
    F(pa_context_get_server_info)       \
    F(pa_context_get_sink_info_by_name) \
    F(pa_context_get_state)             \
    F(pa_context_new)                   \
    F(pa_context_unref)                 \
    F(pa_mainloop_dispatch)             \
    F(pa_mainloop_free)                 \
    F(pa_mainloop_get_api)              \
    F(pa_mainloop_iterate)              \
    F(pa_mainloop_new)                  \
    F(pa_mainloop_poll)                 \
    F(pa_mainloop_prepare)              \
    F(pa_mainloop_set_poll_func)        \
    F(pa_operation_get_state)           \
    F(pa_operation_unref)               \
    F(pa_stream_connect_playback)       \
    F(pa_stream_disconnect)             \
    F(pa_stream_flush)                  \
    F(pa_stream_get_buffer_attr)        \
    F(pa_stream_get_latency)            \
    F(pa_stream_get_state)              \
    F(pa_stream_get_timing_info)        \
    F(pa_stream_new)                    \
    F(pa_stream_set_started_callback)   \
    F(pa_stream_unref)                  \
    F(pa_stream_update_timing_info)     \
    F(pa_stream_writable_size)          \
    F(pa_stream_write)

#define DODOVEZE_ALSA_FUNCTIONS(F)            \
    F(snd_lib_error_set_handler)              \
    F(snd_pcm_avail_update)                   \
    F(snd_pcm_close)                          \
    F(snd_pcm_delay)                          \
    F(snd_pcm_drop)                           \
    F(snd_pcm_forward)                        \
    F(snd_pcm_hw_params)                      \
    F(snd_pcm_hw_params_malloc)               \
    F(snd_pcm_hw_params_free)                 \
    F(snd_pcm_hw_params_any)                  \
    F(snd_pcm_hw_params_get_buffer_size)      \
    F(snd_pcm_hw_params_get_period_size)      \
    F(snd_pcm_hw_params_set_access)           \
    F(snd_pcm_hw_params_set_buffer_time_near) \
    F(snd_pcm_hw_params_set_channels_near)    \
    F(snd_pcm_hw_params_set_format)           \
    F(snd_pcm_hw_params_set_period_time_near) \
    F(snd_pcm_hw_params_set_rate_near)        \
    F(snd_pcm_hw_params_set_rate_resample)    \
    F(snd_pcm_open)                           \
    F(snd_pcm_poll_descriptors)               \
    F(snd_pcm_prepare)                        \
    F(snd_pcm_recover)                        \
    F(snd_pcm_rewind)                         \
    F(snd_pcm_rewindable)                     \
    F(snd_pcm_type)                           \
    F(snd_pcm_writei)
// clang-format on

#define DODOVEZE_POINTER(name) decltype(&::name) name = nullptr;

struct PulseLibrary {
    DODOVEZE_PULSE_FUNCTIONS(DODOVEZE_POINTER)
};

struct AlsaLibrary {
    DODOVEZE_ALSA_FUNCTIONS(DODOVEZE_POINTER)
};

#undef DODOVEZE_POINTER

// The library with every function found, or null when it cannot be loaded.
// Loaded once; safe from any thread.
const PulseLibrary* pulse_library();
const AlsaLibrary* alsa_library();

}  // namespace dodoveze
