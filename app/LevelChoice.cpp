/*
 * Turns the level and bike options into the menu's static choice, but only after the level's file
 * is found, so a refused level leaves those statics as they were.
 */
#include "LevelChoice.h"

#include <filesystem>

#include "frontend/MainMenu.h"
#include "gameplay/LevelContent.h"
#include "gameplay/Practice.h"
#include "platform/loop/Engine.h"

namespace app {

bool applyLevelChoice(const Options& options, vt::Engine& engine, std::string& scene, std::string& error) {
    Practice::on = options.practice;
    // Both still at -1 means no choice was made, and the scene stays as given.
    if (options.level < 0 && options.bike < 0) return true;
    const int level = options.level > 0 ? options.level : 1;
    const int bike = options.bike >= 0 ? options.bike : 0;
    const std::string file = LevelContent::fileFor(level);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(engine.contentPath(file), ec)) {
        error = "vantrel: there is no level " + std::to_string(level) + " (" + file + " is missing)";
        return false;
    }
    MainMenu::CurrentLevel = level;
    MainMenu::CurrentBike = bike;
    // Bike 0 starts with 3 lives, bike 6 with 9.
    MainMenu::Currentlives = bike + 3;
    if (scene.empty()) scene = "scene2";
    return true;
}

}  // namespace app
