#include "bell.h"

#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <dlfcn.h>

#include <cstdint>
#include <mutex>
#include <thread>

namespace tessellux::platform {

namespace {

// libcanberra's own calls, looked up in the library at the first ring.
struct SoundLibrary {
    using Create = int (*)(void** context);
    using Play = int (*)(void* context, std::uint32_t id, ...);

    void* context = nullptr;
    Play play = nullptr;
};

SoundLibrary loaded()
{
    SoundLibrary library;
    void* handle = dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return library;
    auto create = reinterpret_cast<SoundLibrary::Create>(dlsym(handle, "ca_context_create"));
    auto play = reinterpret_cast<SoundLibrary::Play>(dlsym(handle, "ca_context_play"));
    if (!create || !play || create(&library.context) != 0) return {};
    library.play = play;
    return library;
}

// Without a sound server the library falls back to the sound card, and ALSA writes its
// complaints to the program's error output where there is none: no sound server, no ring.
bool soundServerRuns()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + "/pulse/native");
}

std::mutex ringing;

}  // namespace

void ringDesktopBell()
{
    if (!soundServerRuns()) return;
    // A sound server that is slow to answer costs the program nothing.
    std::thread([] {
        const std::lock_guard lock(ringing);
        static const SoundLibrary library = loaded();
        if (!library.play) return;
        library.play(library.context, 0, "event.id", "bell", "event.description",
                     "Refused while a dialog is up", static_cast<char*>(nullptr));
    }).detach();
}

}  // namespace tessellux::platform
