// A faulty scene file is one clear error naming the file, the JSON path and the fault, and the
// load does not half-apply.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "SceneTestContext.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace vt::test {
namespace {

// Feeds faulty scenes to the loader and checks the error text as well as what is left in the
// world. Inline JSON goes through loadJson, which returns the error as a string, empty on success,
// while a scene asked for by name through the scene manager reports its fault in the log. Each
// loading test builds its own SceneTestContext, but the calls() list is shared, so the test that
// reads it clears it first. The last test checks the registry's field list for Holder, the
// component that many of the faulty scenes try to fill.
TEST(SceneErrors, EachFaultNamesFileAndPath) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> expected;  // substrings of the error
    };
    // Children some thousands deep: the loader must refuse, not recurse until the stack is gone.
    std::string deep = R"({"name": "A"})";
    // Each pass wraps the text so far as the single child of a new object, so 5000 passes give
    // 5001 levels, far above the 128 that the last case expects as the limit.
    for (int i = 0; i < 5000; ++i) deep = R"({"name": "A", "children": [)" + deep + "]}";
    // Paths count from zero, so /objects/0/children/0/position is the first child of the first
    // object. The layer 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits, which is
    // why the message must show the full number. 1e39 fits a double but not a float, whose largest
    // value is about 3.4e38.
    const Case cases[] = {
        {"unknown component",
         R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"fixture: /objects/0/components/0/type", "unknown component type 'Nope'"}},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "nomber": 2}]}]})",
         {"fixture: /objects/0/components/0/nomber", "unknown field 'nomber' of Holder"}},
        {"wrong type",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "number": "two"}]}]})",
         {"fixture: /objects/0/components/0/number", "expected float, got string"}},
        {"wrong vector",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [1, 2]}]}]})",
         {"fixture: /objects/0/children/0/position", "vec3"}},
        {"missing reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "A/Nobody"}]}]})",
         {"fixture: /objects/0/components/0/target", "missing reference 'A/Nobody'"}},
        {"reference without the component",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "recorder": "A"}]}]})",
         {"/objects/0/components/0/recorder", "has no component"}},
        {"unknown layer",
         R"({"objects": [{"name": "A", "layer": "Nowhere"}]})",
         {"fixture: /objects/0/layer", "unknown layer"}},
        {"missing template",
         R"({"objects": [{"template": "templates/none.json"}]})",
         {"fixture: /objects/0/template", "templates/none.json"}},
        {"template escaping content",
         R"({"objects": [{"template": "../../etc/passwd"}]})",
         {"must stay inside content/"}},
        {"unknown object key",
         R"({"objects": [{"name": "A", "colour": 1}]})",
         {"fixture: /objects/0/colour", "unknown key"}},
        {"no objects", R"({"name": "x"})", {"fixture: /objects"}},
        {"object name not text", R"({"objects": [{"name": 5}]})", {"fixture: /objects/0/name", "expected string"}},
        {"layer that would wrap",
         R"({"objects": [{"name": "A", "layer": 4294967297}]})",
         {"fixture: /objects/0/layer", "unknown layer 4294967297"}},
        {"float beyond range",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "number": 1e39}]}]})",
         {"fixture: /objects/0/components/0/number", "beyond the float range"}},
        {"vector beyond range",
         R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})",
         {"fixture: /objects/0/position", "beyond the float range"}},
        {"template names a directory",
         R"({"objects": [{"template": "templates"}]})",
         {"fixture: /objects/0/template", "templates: is a directory"}},
        {"children nested thousands deep", "{\"objects\": [" + deep + "]}", {"objects nest deeper than 128 levels"}},
    };
    for (const Case& c : cases) {
        // A new context for each case keeps an earlier case's log line from satisfying the log
        // check below.
        SceneTestContext ctx;
        std::string err = ctx.loadJson(c.json);
        // The parts are searched for one by one, so the wording between them may change. No
        // expected part is empty, so a load that wrongly succeeds and returns an empty error fails
        // here.
        for (const auto& part : c.expected) EXPECT_NE(err.find(part), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(ctx.log().contains(err)) << c.what;
    }
}

TEST(SceneErrors, TemplatesThatMultiplyFailWithinBounds) {
    app::Options o;
    o.contentDir = testPath("platform/scene/fixtures/content");
    SceneTestContext ctx(o);
    // Counted rather than assumed to be zero, so the check holds whatever the context itself puts
    // in the world.
    std::size_t before = ctx.world().objectCount();
    // Five levels of twelve copies each: a quarter of a million objects from 3 kB of files.
    std::string err = ctx.loadJson(R"({"objects": [{"template": "templates/fan1.json"}]})");
    EXPECT_NE(err.find("more than 100000 objects"), std::string::npos) << err;
    EXPECT_EQ(ctx.world().objectCount(), before);  // nothing half-built is left
}

TEST(SceneErrors, AFailedLoadLeavesTheCurrentSceneAndCallsNothing) {
    app::Options o;
    o.contentDir = testPath("platform/scene/fixtures/content");
    SceneTestContext ctx(o);
    ASSERT_EQ(ctx.loadScene("MainMenu"), "");
    ctx.runFrames(1);
    // Drops what MainMenu's own start recorded, so that an entry found later can only come from
    // the failed load or the frame after it.
    calls().clear();
    std::size_t objectsBefore = ctx.world().objectCount();
    ctx.engine().scenes().loadScene("Broken");
    // The request is carried out at the end of a frame, so without this frame the checks below
    // would pass before the load was even tried.
    ctx.runFrames(1);
    EXPECT_EQ(ctx.engine().scenes().currentIndex(), 1);
    EXPECT_NE(ctx.find("Menu"), nullptr);
    // The fault logged below is in objects/1, the second object, so the loader has already met one
    // object before it fails.
    EXPECT_EQ(ctx.find("Fine"), nullptr);
    EXPECT_EQ(ctx.world().objectCount(), objectsBefore);
    // The streamed part runs only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(calls().empty()) << calls().front();
    EXPECT_TRUE(ctx.log().contains("scenes/broken.json: /objects/1/components/0/label: expected string, got int"));
}

TEST(SceneErrors, RegistryDeclaresFieldsWithTypesAndDefaults) {
    const ComponentType* t = Registry::instance().find("Holder");
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* field;
        const char* type;
        Json def;
    };
    // The numbers 1.5, 0 and 1 are exact in binary, so comparing the JSON values for equality is
    // reliable. A reference has null as its default.
    const Case cases[] = {{"number", "float", 1.5f},        {"count", "int", 3},
                          {"flag", "bool", false},          {"text", "string", "hello"},
                          {"target", "reference", nullptr}, {"offset", "vec3", Json::array({0.0f, 1.0f, 0.0f})}};
    for (const Case& c : cases) {
        const FieldInfo* f = t->field(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->typeName, c.type) << c.field;
        EXPECT_EQ(f->defaultValue, c.def) << c.field;
    }
}

}  // namespace
}  // namespace vt::test
