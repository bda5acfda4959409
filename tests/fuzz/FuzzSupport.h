#pragma once
// Shared by the fuzz targets: a scratch folder of the process's own that serves as the asset
// root, whole-file writes, a quiet engine with the null renderer, and the check that turns a
// broken promise into a finding.
//
//   extern "C" int LLVMFuzzerInitialize(int*, char***) { fuzz::setUpEngine(); return 0; }
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     fuzz::writeAsset("a.plist", data, size);
//     ...read it the way the game does...
//     FUZZ_CHECK(count >= 0, "count %d", count);
//     fuzz::endRun();
//     return 0;
//   }
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Renderer;
}

namespace fuzz {

// An empty folder made on first use and removed when the process exits.
const std::string& scratchDir();
std::string scratchPath(const std::string& name);

void writeFile(const std::string& path, std::string_view bytes);
// Writes under the scratch folder, which setUpEngine makes the asset root.
void writeAsset(const std::string& name, const uint8_t* data, size_t size);
void writeAsset(const std::string& name, std::string_view bytes);
// A plain PNG of one colour under the scratch folder, loaded and kept for the whole run.
// Call it after setUpEngine.
void writePicture(const std::string& name, int width, int height);

// Once per process: the log off, a fixed random seed, the director with the null renderer and
// the manual clock, the asset root and the save folder in the scratch folder.
void setUpEngine();
engine::Renderer& renderer();
// The generated content tree: $AB_ASSETS, else the one this build made.
std::string contentDir();

// After each input: releases what the run autoreleased, drops the textures nothing holds and
// forgets missing names, so a long run neither grows nor stops logging.
void endRun();

// Prints the broken promise and aborts, which libFuzzer reports as a crash with the input.
[[noreturn]] void fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fuzz

#define FUZZ_CHECK(cond, ...)                                             \
  do {                                                                    \
    if (!(cond)) ::fuzz::fail("check failed: " #cond " -- " __VA_ARGS__); \
  } while (0)
