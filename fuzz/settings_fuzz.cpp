// The settings store on any settings.json: opening never fails for a damaged file (it is moved
// aside), and what it loaded survives a save and a reopen unchanged.
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = vt::fuzz::scratchDirectory("settings");
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(entry.path(), ec);
    vt::fuzz::writeFile(dir + "/settings.json", data, size);

    vt::Log log;
    auto store = vt::SettingsStore::open(dir, log);
    if (!store) std::abort();  // damage is never a reason to refuse
    // A key of each type, so the save has something due and both kinds go through the file.
    const int n = store->getInt("fuzz.int");
    store->setInt("fuzz.int", n == INT_MAX ? 0 : n + 1);
    store->setString("fuzz.text", store->getString("fuzz.text") + "x");
    if (!store->save()) std::abort();

    vt::Log again;
    auto reopened = vt::SettingsStore::open(dir, again);
    if (!reopened || reopened->size() != store->size()) std::abort();
    if (reopened->getInt("fuzz.int") != store->getInt("fuzz.int")) std::abort();
    if (reopened->getString("fuzz.text") != store->getString("fuzz.text")) std::abort();
    return 0;
}
