#include "gameplay/RideKeeper.h"

#include <sys/stat.h>

#include <array>
#include <chrono>

#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/Practice.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

void RideKeeper::install(vt::Engine& engine) {
    auto& keeper = engine.provide<RideKeeper>(std::make_shared<RideKeeper>(engine));
    engine.addReportSection("ride", [&keeper] { return keeper.report(); });
}

RideKeeper::~RideKeeper() {
    // The game quits or the engine goes: a best ride half written would be lost.
    if (writing_.valid()) writing_.wait();
}

std::string RideKeeper::dataDir() const {
    if (!keepsFiles_) return {};
    auto* store = engine_.service<vt::SettingsStore>();
    return store ? store->dataDir() : std::string();
}

void RideKeeper::collectWrite(bool wait) {
    if (!writing_.valid()) return;
    if (!wait && writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // The log belongs to the main thread: the writer hands its error back.
    const std::string error = writing_.get();
    if (!error.empty()) engine_.log().write("RIDE: " + error + "; the best ride is not kept");
}

void RideKeeper::flushWrites() { collectWrite(true); }

namespace {

// Which file a path names now: a replaced file (temp file renamed over it) is another inode.
std::optional<std::array<long long, 5>> stampOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return std::array<long long, 5>{static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                                    static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                                    static_cast<long long>(st.st_mtim.tv_nsec)};
}

}  // namespace

std::shared_ptr<const RideKeeper::KeptRide> RideKeeper::readBest(const std::string& file, std::string& error) {
    // Every restart begins an attempt: the same file is read once, not at each of them, and the
    // attempt shares what was read (a minute's poses are some 3 MB) instead of copying it.
    const auto stamp = stampOf(file);
    if (stamp && cache_.file == file && cache_.stamp == *stamp) {
        error = cache_.error;
        return cache_.ride;
    }
    cache_ = {};  // the old file's ride goes before the new one is read
    std::shared_ptr<const KeptRide> ride;
    if (auto read = bestride::read(file, error)) {
        // The ghost needs the poses and the times, not the frame times and inputs.
        auto kept = std::make_shared<KeptRide>();
        kept->bike = read->bike;
        kept->time = read->time;
        kept->splits = std::move(read->splits);
        kept->poses.reserve(read->frames.size());
        for (RideFrame& f : read->frames) kept->poses.push_back(std::move(f.pose));
        ride = std::move(kept);
    }
    if (stamp && stamp == stampOf(file)) cache_ = {file, *stamp, ride, error};
    return ride;
}

void RideKeeper::sceneLoaded() {
    sawStart_ = true;
    active_ = false;
    ghostParts_.clear();  // the old scene's objects went with it
    if (engine_.scenes().currentName() != "scene2" || MainMenu::CurrentLevel < 1) return;
    beginAttempt();
    loadedNow_ = true;
}

void RideKeeper::beginAttempt() {
    active_ = true;
    loadedNow_ = false;
    ride_ = std::make_shared<BestRide>();  // a write in flight keeps the last attempt's
    ride_->level = MainMenu::CurrentLevel;
    ride_->bike = MainMenu::CurrentBike;
    ride_->seed = engine_.config().seed;
    goTime_ = -1;
    frame_ = 0;
    recordedParts_.clear();
    // A signal already set when the attempt starts (a continue) is not a new post.
    if (GamePlayDesign::isCheckPointCollected)
        lastPost_ = GamePlayDesign::checkPointsPosition;
    else
        lastPost_.reset();
    splits_.clear();
    finished_ = false;
    newBest_ = false;
    previousBest_.reset();
    best_.reset();
    collectWrite(true);  // the last attempt's best is read back complete
    std::string dir = dataDir();
    if (!dir.empty()) {
        std::string error;
        best_ = readBest(bestride::path(dir, ride_->level), error);
        // A damaged best ride never breaks the level: it is as if there were none.
        if (!error.empty()) engine_.log().write("RIDE: " + error + " (ignored)");
    }
    if (best_) previousBest_ = best_->time;
    auto* store = engine_.service<vt::SettingsStore>();
    showTimes_ = store && store->getInt(kGhostsKey) == 1;
    ghostWanted_ = showTimes_ && best_ && best_->bike == ride_->bike;
    splitText_ = {};
    splitHideAt_ = -1;
}

std::vector<vt::MeshRenderer*> RideKeeper::drawnParts() const {
    vt::GameObject* rig = engine_.world().findWithTag("OurPlayer");
    if (!rig) return {};
    // The rig's root carries the bike's parts and the rider as children, in file order.
    vt::GameObject* root = &rig->transform().root().gameObject();
    return root->getComponentsInChildren<vt::MeshRenderer>();
}

void RideKeeper::render() {
    if (!sawStart_) {
        // The start scene was opened before the first frame (--level N): this is its first frame.
        sawStart_ = true;
        if (engine_.scenes().currentName() == "scene2" && MainMenu::CurrentLevel >= 1) beginAttempt();
    }
    collectWrite(false);
    if (!active_) return;
    if (loadedNow_) {
        // Phase 7 of the frame that loaded the scene: the attempt's first frame is the next one.
        loadedNow_ = false;
        return;
    }
    ++frame_;
    GamePlayDesign* level = GamePlayDesign::Instance();
    double now = engine_.time().time();
    // Ride times count from the attempt's first frame: the bike may roll during the countdown,
    // and the countdown lasts the same in every attempt, so differences are the same either way.
    if (goTime_ < 0) goTime_ = now - engine_.time().deltaTime();
    if (!finished_) {
        recordFrame();
        {
            // A signal post passed sets the level's checkpoint to its position.
            const vt::Vec3 post = GamePlayDesign::checkPointsPosition;
            if (GamePlayDesign::isCheckPointCollected && (!lastPost_ || !(post == *lastPost_))) {
                lastPost_ = post;
                takeSplit(now);
            }
        }
        if (level && BodyTrigger::finish) finish(now);
    }
    if (ghostWanted_ && ghostParts_.empty()) buildGhost();
    moveGhost();
    if (splitHideAt_ >= 0 && now >= splitHideAt_) {
        splitHideAt_ = -1;
        if (vt::GameObject* o = splitText_.get()) o->setActive(false);
    }
}

namespace {

std::string clockText(double seconds) {
    char b[32];
    int m = static_cast<int>(seconds / 60);
    std::snprintf(b, sizeof b, "%d:%05.2f", m, seconds - m * 60);
    return b;
}

std::string diffText(double d) {
    char b[32];
    std::snprintf(b, sizeof b, "%+.2f", d);
    return b;
}

const vt::Color kAhead{0.37f, 0.88f, 0.48f, 1};
const vt::Color kBehind{1.0f, 0.35f, 0.31f, 1};

// A line of text in the HUD's style (white, drop shadow, centred).
vt::Text& addLine(vt::World& world, vt::GameObject& parent, const std::string& name, const std::string& anchor,
                  vt::Vec2 pos, vt::Vec2 size, float fontSize) {
    vt::GameObject& o = world.createObject(name, &parent);
    auto& rt = o.addComponent<vt::RectTransform>();
    rt.anchor = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    auto& t = o.addComponent<vt::Text>();
    t.fontSize = fontSize;
    t.shadowColor = {0, 0, 0, 0.6f};
    return t;
}

}  // namespace

void RideKeeper::showSplit(const Split& s) {
    if (!showTimes_) return;
    vt::Text* t = splitText_.get() ? splitText_->getComponent<vt::Text>() : nullptr;
    if (!t) {
        // A canvas of its own: a signal may be passed while the countdown still hides the HUD.
        vt::GameObject& canvas = engine_.world().createObject("Split Canvas");
        canvas.addComponent<vt::Canvas>().sortingOrder = 5;
        t = &addLine(engine_.world(), canvas, "Split", "top", {0, 140}, {460, 50}, 36);
        splitText_ = &t->gameObject();
    }
    t->text = clockText(s.time) + (s.diff ? "   " + diffText(*s.diff) : "");
    t->color = !s.diff ? vt::Color{1, 1, 1, 1} : (*s.diff <= 0 ? kAhead : kBehind);
    splitText_->setActive(true);
    splitHideAt_ = engine_.time().time() + kSplitSeconds;
}

void RideKeeper::showResult() {
    GamePlayDesign* level = GamePlayDesign::Instance();
    vt::GameObject* panel = level ? level->LevelCompletePanel.get() : nullptr;
    if (!showTimes_ || !panel) return;
    std::string line = clockText(ride_->time);
    vt::Color color{1, 1, 1, 1};
    if (newBest_) {
        line += previousBest_ ? "   " + diffText(ride_->time - *previousBest_) + "   new best" : "   new best";
        color = kAhead;
    } else if (previousBest_) {
        line += "   " + diffText(ride_->time - *previousBest_) + "   best " + clockText(*previousBest_);
        color = kBehind;
    }
    vt::Text& t = addLine(engine_.world(), *panel, "Best Time", "top", {0, 40}, {700, 48}, 34);
    t.text = line;
    t.color = color;
}

namespace {

// The world poses of a frame's parts, each parent's worked out once: the parts share a few
// parents, and Transform walks the whole chain for every call. The same operations in the same
// order as Transform::position() and rotation(), so the poses are the same to the bit.
class WorldPoses {
public:
    RidePose of(const vt::Transform& t) {
        const vt::Transform* p = t.parent();
        if (!p) return {t.localPosition(), t.localRotation()};
        const Entry& e = entry(*p);
        return {e.matrix.transformPoint(t.localPosition()), e.rotation * t.localRotation()};
    }

private:
    struct Entry {
        const vt::Transform* t;
        vt::Mat4 matrix;    // localToWorld()
        vt::Quat rotation;  // rotation()
    };
    const Entry& entry(const vt::Transform& t) {
        for (const Entry& e : entries_)
            if (e.t == &t) return e;
        const vt::Mat4 local = vt::Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
        Entry e{&t, local, t.localRotation()};
        if (const vt::Transform* p = t.parent()) {
            const Entry& up = entry(*p);
            e.matrix = up.matrix * local;
            e.rotation = up.rotation * t.localRotation();
        }
        entries_.push_back(e);
        return entries_.back();
    }
    std::vector<Entry> entries_;
};

}  // namespace

void RideKeeper::recordFrame() {
    RideFrame f;
    f.dt = engine_.time().unscaledDeltaTime();
    if (auto* input = engine_.service<vt::Input>()) f.input = input->frame();
    if (recordedParts_.empty())
        for (vt::MeshRenderer* r : drawnParts()) recordedParts_.emplace_back(&r->gameObject());
    f.pose.reserve(recordedParts_.size());  // a ride keeps thousands of these: no spare capacity in each
    const RideFrame* last = ride_->frames.empty() ? nullptr : &ride_->frames.back();
    WorldPoses world;
    for (std::size_t i = 0; i < recordedParts_.size(); ++i) {
        if (const vt::GameObject* o = recordedParts_[i].get()) {
            f.pose.push_back(world.of(o->transform()));
        } else {
            // A part gone from the scene stays where it was last seen.
            f.pose.push_back(last && i < last->pose.size() ? last->pose[i] : RidePose{});
        }
    }
    ride_->frames.push_back(std::move(f));
}

void RideKeeper::takeSplit(double now) {
    Split s;
    s.time = now - goTime_;
    std::size_t i = splits_.size();
    if (best_ && i < best_->splits.size()) s.diff = s.time - best_->splits[i];
    ride_->splits.push_back(s.time);
    splits_.push_back(s);
    showSplit(s);
    char line[96];
    if (s.diff)
        std::snprintf(line, sizeof line, "RIDE: signal %zu at %.2f s (%+.2f s against the best)", i + 1, s.time,
                      *s.diff);
    else
        std::snprintf(line, sizeof line, "RIDE: signal %zu at %.2f s", i + 1, s.time);
    engine_.log().write(line);
}

void RideKeeper::finish(double now) {
    finished_ = true;
    if (goTime_ < 0) return;
    ride_->time = now - goTime_;
    // A practice or watched ride is no attempt to keep.
    newBest_ = !Practice::quiet() && (!previousBest_ || ride_->time < *previousBest_);
    showResult();
    if (!newBest_) return;
    std::string dir = dataDir();
    if (dir.empty()) return;
    collectWrite(true);  // one write at a time (a finish follows the last one by seconds at least)
    // Shared, not copied (a minute's recording is some 3 MB): the attempt's recording stays for
    // the rest of the scene and nothing changes it after the finish; the next attempt starts a
    // recording of its own.
    writing_ = std::async(std::launch::async,
                          [file = bestride::path(dir, ride_->level), ride = std::shared_ptr<const BestRide>(ride_)] {
                              std::string error;
                              bestride::write(file, *ride, error);
                              return error;
                          });
}

void RideKeeper::buildGhost() {
    std::vector<vt::MeshRenderer*> parts = drawnParts();
    if (parts.empty()) return;
    if (best_->poses.empty() || best_->poses.front().size() != parts.size()) {
        // A ride recorded with another build of the bike: its poses fit no part list here.
        engine_.log().write("RIDE: the best ride's parts do not match this bike; no ghost");
        ghostWanted_ = false;
        return;
    }
    vt::World& world = engine_.world();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        vt::MeshRenderer* src = parts[i];
        // Scene-root objects: their world pose is the stored pose exactly, with no parent's math.
        vt::GameObject& o = world.createObject("GhostPart");
        o.transform().setLocalScale(src->gameObject().transform().lossyScale());
        auto& r = o.addComponent<vt::MeshRenderer>();
        r.mesh = src->mesh;
        r.castShadows = false;
        r.receiveShadows = false;
        for (int m = 0; m < std::max(1, src->materialCount()); ++m) {
            vt::MaterialRef shared = src->sharedMaterial(m);
            auto copy = shared ? std::make_shared<vt::Material>(*shared) : std::make_shared<vt::Material>();
            copy->blend = vt::BlendMode::Transparent;
            copy->color.a = kGhostAlpha;
            r.materials.push_back(std::move(copy));
        }
        ghostParts_.emplace_back(&o);
    }
}

void RideKeeper::moveGhost() {
    if (ghostParts_.empty() || !best_) return;
    // The ghost shows the same frame of its ride as this attempt is in.
    std::size_t frame = frame_ - 1;
    // Past the end of the best ride, or a frame whose parts are not the bike's: files kept before
    // a carried-off bike recorded its own parts list the vehicle's and the level's there.
    if (frame >= best_->poses.size() || best_->poses[frame].size() != ghostParts_.size()) {
        for (auto& p : ghostParts_)
            if (vt::GameObject* o = p.get()) o->setActive(false);
        return;
    }
    const std::vector<RidePose>& pose = best_->poses[frame];
    for (std::size_t i = 0; i < ghostParts_.size(); ++i)
        if (vt::GameObject* o = ghostParts_[i].get()) {
            if (!o->activeSelf()) o->setActive(true);
            o->transform().setLocalPosition(pose[i].position);
            o->transform().setLocalRotation(pose[i].rotation);
        }
}

std::vector<RidePose> RideKeeper::ghostPose() const {
    std::vector<RidePose> out;
    for (const auto& p : ghostParts_)
        if (const vt::GameObject* o = p.get(); o && o->activeSelf())
            out.push_back({o->transform().localPosition(), o->transform().localRotation()});
    return out;
}

nlohmann::json RideKeeper::report() const {
    nlohmann::json r;
    r["recording"] = active_;
    r["frames"] = ride_->frames.size();
    r["finished"] = finished_;
    r["time"] = finished_ && goTime_ >= 0 ? nlohmann::json(ride_->time) : nlohmann::json(nullptr);
    r["best_time"] = previousBest_ ? nlohmann::json(*previousBest_) : nlohmann::json(nullptr);
    r["new_best"] = newBest_;
    nlohmann::json splits = nlohmann::json::array();
    for (const Split& s : splits_)
        splits.push_back({{"time", s.time}, {"diff", s.diff ? nlohmann::json(*s.diff) : nlohmann::json(nullptr)}});
    r["splits"] = splits;
    nlohmann::json ghost = {{"shown", ghostShown()}, {"parts", ghostParts_.size()}};
    if (!ghostParts_.empty())
        if (const vt::GameObject* p = ghostParts_.front().get()) {
            vt::Vec3 v = p->transform().position();
            ghost["first_part"] = {v.x, v.y, v.z};
        }
    r["ghost"] = ghost;
    return r;
}
