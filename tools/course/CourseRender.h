#pragma once
// Pictures of a level's whole course in side view: the level (as a template, the way the level
// scene builds it), a daylight sky, the bike at its spawn for scale and an orthographic camera
// looking along +z. The course is drawn in tiles, camera moved along x, and the tiles put side by
// side into one long picture. Needs a GL context: run with SDL_VIDEODRIVER=offscreen when there
// is no display.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Picture {
    std::vector<std::uint8_t> rgba;  // rows, top first
    int width = 0, height = 0;
};

struct CourseOptions {
    std::string contentDir;    // empty: the build's content folder
    int height = 360;          // pixels of the picture's height
    int tileWidth = 1200;      // pixels per tile
    bool colliders = false;    // draw every collider's outline too (triggers show up)
    float minimumHeight = 24;  // metres of course the picture's height shows at least
    std::string label;         // written in the top-left corner, e.g. "level07"
};

// `levelFile` under content/ (a level template). False with a one-line error.
bool renderCourse(const std::string& levelFile, const CourseOptions& options, Picture& out, std::string& error);

// Scales a picture to the given width, keeping its aspect (box filter when shrinking).
Picture scaleToWidth(const Picture& in, int width);
// A long picture cut into `strips` pieces of equal width, one under another (gap pixels apart).
Picture wrap(const Picture& in, int strips, int gap = 2);
// Pictures one under another, each scaled to `width`, on a dark background with a gap.
Picture stack(const std::vector<Picture>& rows, int width, int gap = 6);

bool writePicture(const std::string& path, const Picture& p, std::string& error);
bool readPicture(const std::string& path, Picture& p, std::string& error);

}  // namespace tools
