#pragma once
// The pictures and sheets outside battle figures and effects, driven by the manifest, plus the
// particle file, the copied tables and the contact sheets.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/src/Gen.h"

namespace assetgen {

bool generatePictures(const Context& ctx);   // every manifest entry (assets/manifest/*.json)
bool generateParticles(const Context& ctx);  // Xml/huoyan.plist and its texture
bool copyTables(const Context& ctx);         // Xml/data.json, Xml/itemsdata.json, Xml/juqing.json
// One labelled PNG per sheet and per folder of loose pictures of `tree`, into `outDir`.
// Reads a sheet of the common layout back into its frames (its texture beside it).
bool readSheetFrames(const std::filesystem::path& plist, std::vector<SheetFrame>& frames);
bool drawContactSheets(const std::string& tree, const std::string& outDir,
                       const std::string& fontPath);
// One PNG of the game's screenshots in the order given, four to a row, each labelled with its
// file's name; false when one does not decode (the others are still drawn) or none is given.
bool drawScreenSheet(const std::string& outFile, const std::string& title,
                     const std::vector<std::string>& shots, const std::string& fontPath);

}  // namespace assetgen
