// The four example mods. Each builder adds its files to a FileSet under "Mods/Cars/<mod>/" or
// "Mods/Maps/<mod>/"; nothing touches the disk until the whole set is written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace modgen {

using FileSet = std::map<std::string, std::vector<uint8_t>>;

void AddBytes(FileSet& files, const std::string& path, std::vector<uint8_t> bytes);
void AddText(FileSet& files, const std::string& path, const std::string& text);

void BuildCarMod(FileSet& files, bool light);
void BuildCityMap(FileSet& files);
void BuildTestMap(FileSet& files);

// All four mods.
FileSet BuildExampleMods();
// The example file list in the game's copy order (82 entries, relative to the data directory).
const std::vector<std::string>& ExampleFileList();
// Writes every file under `outDir`, creating folders. False with a message on failure.
bool WriteFileSet(const FileSet& files, const std::string& outDir, std::string& error);

}  // namespace modgen
