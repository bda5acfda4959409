#pragma once
// Whether this build may start threads. The WebAssembly build has none (a page on a plain static
// host cannot get the cross-origin isolation they need, and a std::thread then fails when it
// starts); AB_NO_THREADS (CMake: -DAB_THREADS=OFF) builds the same way natively, so tests cover
// it. Without threads the texture loader and the loading screen's worker run on the main thread
// in slices, in the order the threads would.
namespace engine {

#if defined(__EMSCRIPTEN__) || defined(AB_NO_THREADS)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace engine
