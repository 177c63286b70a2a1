#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One size of the program's icon: side x side pixels, rows top to bottom, each pixel four bytes,
// red, green, blue and alpha, the colours not multiplied by the alpha. Kept as pixels, not as an
// image file, so that showing it decodes nothing.
struct IconImage {
  int side = 0;
  std::span<const std::uint8_t> rgba;  // side x side x 4 bytes
};

// What a program's executable carries besides its windows' layouts. The
// executable registers them from a static initializer; the application object
// reads them when it is initialized.
struct ProgramResources {
  std::string title = "loopchart";
  std::string version;
  std::string desktop_id;       // the desktop entry's id, without ".desktop"
  std::vector<IconImage> icon;  // the program's icon, any sizes
};

// Safe to call before main, from any translation unit.
void RegisterProgramResources(ProgramResources resources);
const ProgramResources& RegisteredProgramResources();

// Registers `resources` when the executable starts.
struct ProgramResourcesRegistration {
  explicit ProgramResourcesRegistration(ProgramResources resources) {
    RegisterProgramResources(std::move(resources));
  }
};
