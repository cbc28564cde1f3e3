/*
 * Builds a JSON snapshot from the live level controller and from class-wide fields, which are
 * still read when no controller exists.
 */
#include "gameplay/LevelReport.h"

#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/LevelSave.h"
#include "platform/loop/Engine.h"
#include "riding/BodyTrigger.h"

void LevelReport::install(vt::Engine& engine) {
    // Converting to plain json sorts the keys by name, so the order set in section() is not kept
    // here.
    engine.addReportSection("level", [] { return nlohmann::json(section()); });
}

nlohmann::ordered_json LevelReport::section() {
    GamePlayDesign* level = GamePlayDesign::Instance();
    nlohmann::ordered_json s;
    s["active"] = level != nullptr;
    s["number"] = MainMenu::CurrentLevel;
    s["bike"] = MainMenu::CurrentBike;
    s["phase"] = level ? level->phase() : "none";
    // The cast drops the fraction: 41.9 is reported as 41.
    s["timeS"] = static_cast<int>(GamePlayDesign::timeS);
    s["stars"] = BodyTrigger::Star;
    s["coins"] = BodyTrigger::coinsAwarded;
    s["panel"] = level ? level->panelShown() : "none";
    s["lives"] = MainMenu::Currentlives;
    s["settings"] = levelsave::written();
    return s;
}
