/*
 * One list of SDL functions, each given as result, name, parameters and arguments, is expanded
 * three times: into a struct of function pointers, into a resolver that looks each name up in the
 * opened library, and into `extern "C"` definitions under SDL's own names that forward through
 * those pointers. Code calling SDL thus links against these forwards, and the real library is
 * opened only when the table is first used. `load` opens it through the same table and reports any
 * failure. To add a function, add one `X(...)` line whose signature matches SDL's header exactly;
 * the pointer, the lookup and the forward follow from it.
 */
#include "SDLLibrary.h"

#include <SDL2/SDL.h>

#include "Foundation/RuntimeLibrary.h"

// Every SDL function the window, its tests and its benchmark call: (result, name, parameters, arguments).
#define CARIVO_SDL_FUNCTIONS(X)                                                                                        \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags))                                                                 \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                                                \
    X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))                                     \
    X(const char*, SDL_GetCurrentVideoDriver, (void), ())                                                              \
    X(int, SDL_GetDisplayDPI, (int display, float* ddpi, float* hdpi, float* vdpi), (display, ddpi, hdpi, vdpi))       \
    X(int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect* rect), (display, rect))                                 \
    X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),                    \
      (title, x, y, w, h, flags))                                                                                      \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                                        \
    X(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))                                                        \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))                                  \
    X(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))                                    \
    X(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))                                                             \
    X(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags))       \
    X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))                                                \
    X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))                     \
    X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))                                                     \
    X(int, SDL_RenderCopy, (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* from, const SDL_Rect* to), \
      (renderer, texture, from, to))                                                                                   \
    X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))                                                  \
    X(int, SDL_RenderReadPixels,                                                                                       \
      (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),                         \
      (renderer, rect, format, pixels, pitch))                                                                         \
    X(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),             \
      (renderer, format, access, w, h))                                                                                \
    X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))                                                    \
    X(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode mode), (texture, mode))                      \
    X(int, SDL_LockTexture, (SDL_Texture * texture, const SDL_Rect* rect, void** pixels, int* pitch),                  \
      (texture, rect, pixels, pitch))                                                                                  \
    X(void, SDL_UnlockTexture, (SDL_Texture * texture), (texture))                                                     \
    X(Uint32, SDL_RegisterEvents, (int count), (count))                                                                \
    X(int, SDL_PushEvent, (SDL_Event * event), (event))                                                                \
    X(int, SDL_PollEvent, (SDL_Event * event), (event))                                                                \
    X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))                                   \
    X(void, SDL_AddEventWatch, (SDL_EventFilter filter, void* data), (filter, data))                                   \
    X(void, SDL_DelEventWatch, (SDL_EventFilter filter, void* data), (filter, data))                                   \
    X(void, SDL_StartTextInput, (void), ())                                                                            \
    X(void, SDL_StopTextInput, (void), ())                                                                             \
    X(void, SDL_SetTextInputRect, (const SDL_Rect* rect), (rect))                                                      \
    X(void, SDL_Delay, (Uint32 ms), (ms))                                                                              \
    X(Uint32, SDL_GetTicks, (void), ())                                                                                \
    X(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))                                                  \
    X(char*, SDL_GetClipboardText, (void), ())                                                                         \
    X(int, SDL_SetClipboardText, (const char* text), (text))                                                           \
    X(char*, SDL_GetPrimarySelectionText, (void), ())                                                                  \
    X(int, SDL_SetPrimarySelectionText, (const char* text), (text))                                                    \
    X(void, SDL_free, (void* memory), (memory))                                                                        \
    X(const char*, SDL_GetError, (void), ())

namespace {

// One pointer per listed function, null until resolved; `CARIVO_SDL_POINTER` writes, for example,
// `int(SDLCALL* SDL_PollEvent)(SDL_Event* event) = nullptr;`.
struct Functions {
#define CARIVO_SDL_POINTER(result, name, parameters, arguments) result(SDLCALL* name) parameters = nullptr;
    CARIVO_SDL_FUNCTIONS(CARIVO_SDL_POINTER)
#undef CARIVO_SDL_POINTER
};

bool resolveAll(RuntimeLibrary& library, Functions& functions) {
// `#name` turns each name into its string, so the expansion reads
// `library.resolve("SDL_InitSubSystem", &functions.SDL_InitSubSystem) && ... && true`. `&&` stops
// at the first name that fails to resolve and answers false; the trailing `true` closes the chain
// after the last `&&`.
#define CARIVO_SDL_RESOLVE(result, name, parameters, arguments) library.resolve(#name, &functions.name)&&
    return CARIVO_SDL_FUNCTIONS(CARIVO_SDL_RESOLVE) true;
#undef CARIVO_SDL_RESOLVE
}

// SDL keeps threads and handlers of its own until the process ends: the library stays open.
const RuntimeFunctionTable<Functions>& table() {
    // A function-local static is constructed once, even with several threads calling at the same
    // time (C++ guarantees this), which is what lets `load` be called from any thread. The name is
    // SDL2's runtime library name on Linux.
    static const RuntimeFunctionTable<Functions> opened("libSDL2-2.0.so.0", resolveAll);
    return opened;
}

// Every forward goes through this accessor to reach the resolved pointers.
const Functions& functions() { return table().functions(); }

}  // namespace

// Opening and resolving belong to the shared table, so a first call to `load` and a first SDL call
// use the same single open.
bool SDLLibrary::load(std::string* error) { return table().load(error); }

extern "C" {
// `CARIVO_SDL_FORWARD` writes, for example, `int SDLCALL SDL_PollEvent(SDL_Event* event) { return
// functions().SDL_PollEvent(event); }`. `return` of a void call is allowed in C++, so one form
// serves every result type, and `extern "C"` keeps the names unmangled to match SDL's header
// declarations.
#define CARIVO_SDL_FORWARD(result, name, parameters, arguments) \
    result SDLCALL name parameters { return functions().name arguments; }
CARIVO_SDL_FUNCTIONS(CARIVO_SDL_FORWARD)
#undef CARIVO_SDL_FORWARD
}
