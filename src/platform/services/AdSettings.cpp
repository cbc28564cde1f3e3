/*
 * Reads how the ads behave, first from a JSON file and then from a command-line list, into the
 * same AdSettings fields. The small helpers in the unnamed namespace each check one value and
 * write their output only when it is valid, so an absent or bad value leaves that field as it was.
 * Problems travel upwards as text: an empty string means success, and loadFile puts the file's
 * path before what applyJson reports. Settings are stored as they are read, so the ones before a
 * bad entry stay changed when an error is returned. Calling applyList after loadFile lets the
 * command line win.
 */
#include "platform/services/AdSettings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace vt {

const char* showResultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    // Reached only by a value that matches no enumerator, which then reads as a failure.
    return "Failed";
}

namespace {

// Takes the whole string or nothing: strtod stops at the first character it can't use, so "2s"
// ends one short of the end and is refused. The isfinite test is needed for "nan", since both
// range comparisons are false for it. The range includes 0 and 3600, and out is written only on
// success.
bool parseSeconds(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v) || v < 0 || v > 3600) return false;
    out = static_cast<float>(v);
    return true;
}

// Matching is exact and in lower case, so "Finished" is refused and out keeps its value.
bool parseResult(const std::string& s, ShowResult& out) {
    if (s == "finished")
        out = ShowResult::Finished;
    else if (s == "skipped")
        out = ShowResult::Skipped;
    else if (s == "failed")
        out = ShowResult::Failed;
    else
        return false;
    return true;
}

bool parseFill(const std::string& s, bool& out) {
    if (s == "always")
        out = true;
    else if (s == "never")
        out = false;
    else
        return false;
    return true;
}

// Returns an error text, or "" both when the field was read and when the key is absent; in the
// second case out keeps its default. The path is put straight before the key, so it has to bring
// its own dot: "house." and "latency" give "house.latency".
std::string secondsField(const nlohmann::json& j, const char* key, const std::string& path, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return "";
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 3600)
        return path + key + ": needs a number of seconds from 0 to 3600";
    out = it->get<float>();
    return "";
}

// Same contract as secondsField. An empty text is accepted, so a file can clear a default this
// way, while a JSON null counts as a wrong type.
std::string textField(const nlohmann::json& j, const char* key, const std::string& path, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return "";
    if (!it->is_string()) return path + key + ": needs a text";
    out = it->get<std::string>();
    return "";
}

// The checks form a chain in which each step runs only while err is empty, so the first problem is
// the one reported.
std::string networkJson(const nlohmann::json& j, const std::string& path, AdNetworkBehaviour& n) {
    if (!j.is_object()) return path + ": needs an object";
    std::string fill;
    std::string err = textField(j, "fill", path + ".", fill);
    // The contains test tells an absent fill, which keeps the default, from fill given as "",
    // which parseFill refuses.
    if (err.empty() && j.contains("fill") && !parseFill(fill, n.fill))
        err = path + ".fill: needs \"always\" or \"never\"";
    if (err.empty()) err = secondsField(j, "latency", path + ".", n.latency);
    if (err.empty()) err = textField(j, "failMessage", path + ".", n.failMessage);
    return err;
}

}  // namespace

std::string AdSettings::applyJson(const nlohmann::json& j) {
    if (!j.is_object()) return "needs an object";
    std::string err;
    if (j.contains("house")) err = networkJson(j["house"], "house", house);
    if (err.empty() && j.contains("video")) err = networkJson(j["video"], "video", video);
    if (!err.empty()) return err;
    std::string result;
    if (!(err = textField(j, "result", "", result)).empty()) return err;
    // The local string hides the member of the same name, hence this->result for the one to set.
    if (j.contains("result") && !parseResult(result, this->result))
        return "result: needs \"finished\", \"skipped\" or \"failed\"";
    if (!(err = secondsField(j, "interstitialSeconds", "", interstitialSeconds)).empty()) return err;
    if (!(err = secondsField(j, "videoSeconds", "", videoSeconds)).empty()) return err;
    if (!(err = secondsField(j, "skipAfterSeconds", "", skipAfterSeconds)).empty()) return err;
    if (auto it = j.find("reward"); it != j.end()) {
        // value() gives a JSON null for a missing key, and null is neither number nor string. Both
        // amount and type must therefore be present, and reward is touched only after both have
        // passed.
        if (!it->is_object() || !it->value("amount", nlohmann::json()).is_number() ||
            !it->value("type", nlohmann::json()).is_string())
            return "reward: needs {\"amount\": number, \"type\": text}";
        reward.amount = (*it)["amount"].get<double>();
        reward.type = (*it)["type"].get<std::string>();
    }
    if (auto it = j.find("creatives"); it != j.end()) {
        if (!it->is_array()) return "creatives: needs a list";
        // Entries are gathered in a separate list and moved over at the end, so an error in any
        // entry leaves creatives as it was. A valid list replaces the former one instead of adding
        // to it, and [] empties it.
        std::vector<AdCreative> list;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const auto& c = (*it)[i];
            std::string p = "creatives[" + std::to_string(i) + "].";
            // p ends in a dot for the field messages; here the entry itself is wrong, so the dot
            // is cut off: "creatives[2]." becomes "creatives[2]".
            if (!c.is_object()) return p.substr(0, p.size() - 1) + ": needs an object";
            AdCreative cr;
            for (auto [key, slot] :
                 {std::pair{"kind", &cr.kind}, std::pair{"headline", &cr.headline}, std::pair{"title", &cr.title},
                  std::pair{"line", &cr.line}, std::pair{"action", &cr.action}})
                if (!(err = textField(c, key, p, *slot)).empty()) return err;
            // An entry without a kind passes, because a new AdCreative starts as "bike".
            if (cr.kind != "bike" && cr.kind != "level") return p + "kind: needs \"bike\" or \"level\"";
            if (auto n = c.find("number"); n != c.end()) {
                // 2.0 is refused, as JSON holds it as a floating-point number. There is no upper
                // limit here, because a level number may be large; the drawing code clamps the
                // number when it picks a bike.
                if (!n->is_number_integer() || n->get<int>() < 0) return p + "number: needs a whole number, 0 or more";
                cr.number = n->get<int>();
            }
            list.push_back(std::move(cr));
        }
        creatives = std::move(list);
    }
    return "";
}

// Goes through the list from left to right, so a later item overrides an earlier one: in
// "latency=2,house.latency=5" the house network ends with 5 and the video network with 2.
std::string AdSettings::applyList(const std::string& adList) {
    if (adList.empty()) return "--ads needs settings such as fill=never or latency=2,result=skipped";
    std::size_t start = 0;
    while (start <= adList.size()) {
        std::size_t comma = adList.find(',', start);
        std::string item = adList.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Without a further comma, start goes one past the size, which ends the loop. After a
        // trailing comma start equals the size, so one more round runs on an empty item and
        // reports it as not key=value.
        start = comma == std::string::npos ? adList.size() + 1 : comma + 1;
        std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) return "--ads: '" + item + "' is not key=value (see --help)";
        // Only the first '=' splits, so a value may hold more of them: "fail=a=b" sets the message
        // "a=b".
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        std::vector<AdNetworkBehaviour*> nets{&house, &video};
        // rfind with position 0 tests only the beginning of the key. The dot matters:
        // "video.latency" names a network, while plain "video" is the video's on-screen time.
        if (key.rfind("house.", 0) == 0) {
            nets = {&house};
            key = key.substr(6);
        } else if (key.rfind("video.", 0) == 0) {
            nets = {&video};
            key = key.substr(6);
        }
        const bool perNetwork = key == "fill" || key == "latency" || key == "fail";
        if (nets.size() == 1 && !perNetwork) return "--ads: '" + key + "' applies to both networks; drop the prefix";
        auto bad = [&](const char* what) { return "--ads: " + item + ": " + what; };
        if (key == "fill") {
            bool f;
            if (!parseFill(value, f)) return bad("fill is always or never");
            for (auto* n : nets) n->fill = f;
        } else if (key == "latency") {
            float s;
            if (!parseSeconds(value, s)) return bad("needs seconds from 0 to 3600");
            for (auto* n : nets) n->latency = s;
        } else if (key == "fail") {
            // An empty message would mean that loads don't fail with one, so it is refused here.
            if (value.empty()) return bad("needs the message the loads fail with");
            for (auto* n : nets) n->failMessage = value;
        } else if (key == "result") {
            if (!parseResult(value, result)) return bad("result is finished, skipped or failed");
        } else if (key == "interstitial" || key == "video" || key == "skip") {
            float s;
            if (!parseSeconds(value, s)) return bad("needs seconds from 0 to 3600");
            (key == "interstitial" ? interstitialSeconds : key == "video" ? videoSeconds : skipAfterSeconds) = s;
        } else if (key == "preview") {
            if (value != "banner" && value != "smart" && value != "interstitial" && value != "video" &&
                value != "rewarded")
                return bad("preview is banner, smart, interstitial, video or rewarded");
            preview = value;
        } else if (key == "autoclose") {
            if (value != "on" && value != "off") return bad("autoclose is on or off");
            // Either value fills the optional, so even "off" differs from leaving it unset.
            autoClose = value == "on";
        } else {
            return "--ads: unknown key '" + key +
                   "' (fill, latency, fail, result, interstitial, video, skip, autoclose, preview)";
        }
    }
    return "";
}

std::string AdSettings::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "";
    // The last argument turns exceptions off; a syntax error, or an empty file, gives a discarded
    // value instead, tested next.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return path + ": not valid JSON";
    std::string err = applyJson(j);
    return err.empty() ? "" : path + ": " + err;
}

}  // namespace vt
