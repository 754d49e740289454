#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Linux {

// An output as RandR names it: the same number for the same connector while the X server runs.
using OutputId = std::uint32_t;

// What one enabled CRTC shows: an area of one X screen, on the outputs it drives.
struct CrtcPicture {
  struct Output {
    OutputId id = 0;
    // A monitor is plugged in (or the driver cannot tell): an unplugged output may keep its CRTC
    // until somebody turns it off, and shows nothing to anybody.
    bool connected = true;
  };
  int screen = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<Output> outputs;
};

// The sets of two or more connected outputs that show the same picture, each in ascending order,
// the sets in the order of their first output. Outputs show the same picture when one CRTC drives
// them all, or when the area one CRTC shows lies within the area of another on the same screen:
// a projector at a smaller mode in the corner of the laptop's picture shows a part of it, and
// nothing else. Areas that only overlap are a desktop laid out across the outputs, each showing
// mostly its own part.
std::vector<std::vector<OutputId>> MirrorSets(const std::vector<CrtcPicture>& pictures);

}  // namespace Platform::Linux
