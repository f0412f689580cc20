// Exits as soon as the dynamic loader has mapped and relocated the libraries
// it is linked with. Built three times over (Qt Widgets alone, with SDL, and
// with SDL_mixer and FluidSynth as the game links them), it weighs what each
// set of libraries costs every start-up before main is reached.
#include <QApplication>
#if defined(ZIB_LOAD_SDL) || defined(ZIB_LOAD_AUDIO)
#include <SDL.h>
#endif
#ifdef ZIB_LOAD_AUDIO
#include <SDL_mixer.h>
#include <fluidsynth.h>
#endif

int main()
{
    // One function of each library, taken by address, so that the linker
    // keeps every library named and nothing else runs.
    [[maybe_unused]] volatile auto qt = &QApplication::exec;
#if defined(ZIB_LOAD_SDL) || defined(ZIB_LOAD_AUDIO)
    [[maybe_unused]] volatile auto sdl = &SDL_InitSubSystem;
#endif
#ifdef ZIB_LOAD_AUDIO
    [[maybe_unused]] volatile auto mixer = &Mix_OpenAudioDevice;
    [[maybe_unused]] volatile auto synth = &new_fluid_synth;
#endif
    return 0;
}
