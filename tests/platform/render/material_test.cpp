// Materials: descriptions, the shared-asset and own-copy rules the game relies on (a pipe's
// material swapped, one checkpoint marker recoloured), library files, procedural textures.
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneTestContext.h"
#include "platform/render/ContentDir.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"

namespace vt {
namespace {

// Takes materials from JSON text to objects and back, from files through the library, and out of
// renderers in a loaded scene, then paints textures to raw pixels. Tests that read files go
// through the MaterialFiles fixture, which points the content folder at a temporary directory
// first; the others work from text alone. Where a MaterialRef is compared with another, the
// question is whether both are the same instance, not whether they look alike. That difference
// carries the sharing rules: reading through sharedMaterial leaves an instance shared, while
// asking for material gives the renderer its own.
TEST(Material, ReadsEveryKeyAndWritesItBack) {
    Json j = Json::parse(R"({"name": "Glass", "shader": "unlit", "color": "#336699cc", "emission": [0.5, 0, 0],
        "smoothness": 0.7, "blend": "additive", "doubleSided": true, "tiling": [2, 3], "offset": [0.25, 0.5],
        "texture": {"pattern": "checker", "count": 4}, "colors": {"top": "#ff0000"}, "floats": {"cloudCover": 0.4}})");
    std::string error;
    auto m = Material::fromJson(j, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Glass");
    EXPECT_EQ(m->shader, "unlit");
    // Two hex digits per channel, divided by 255: 99 is 153, giving 0.6, and the alpha cc is 204,
    // giving 0.8.
    EXPECT_NEAR(m->color.b, 0.6f, 1e-6f);
    EXPECT_NEAR(m->color.a, 0.8f, 1e-6f);
    EXPECT_EQ(m->blend, BlendMode::Additive);
    EXPECT_TRUE(m->doubleSided);
    EXPECT_EQ(m->mainTextureScale, (Vec2{2, 3}));
    EXPECT_EQ(m->mainTextureOffset, (Vec2{0.25f, 0.5f}));
    ASSERT_TRUE(m->texture);
    EXPECT_EQ(m->texture->pattern, "checker");
    EXPECT_EQ(m->getColor("top", {}), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(m->getFloat("cloudCover", 0), 0.4f);
    // A name that was never set returns the caller's fallback, so a missing float is not an error.
    EXPECT_FLOAT_EQ(m->getFloat("missing", 7), 7);

    // Compares two written forms instead of the written form with the input, because the input may
    // spell a value in several ways, such as a colour as hex or as an array. It also shows that
    // fromJson accepts the keys toJson writes.
    auto again = Material::fromJson(m->toJson(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->toJson(), m->toJson());
}

TEST(Material, BadDescriptionsAreErrors) {
    // Each text must be well-formed JSON, since Json::parse runs before fromJson sees it; text cut
    // off halfway is tested with broken.json below. The second string is only a fragment that the
    // error must contain.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"colour": "#fff"})", "unknown material key 'colour'"},
        {R"({"color": "red"})", "color: expected colour"},
        {R"({"blend": "glass"})", "blend: expected"},
        {R"({"shader": "toon"})", "shader: expected"},
        {R"({"tiling": [1]})", "tiling: expected [x, y]"},
        {R"({"texture": {"pattern": "plaid"}})", "texture.pattern"},
        {R"({"texture": {"pattern": "stripes", "count": 0}})", "texture.count"},
        {R"({"texture": {"count": 3}})", "\"pattern\" is missing"},
        {R"([1, 2])", "expected a material object"},
    };
    for (auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // A fresh string for each case, so a message left from the previous one can't satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(Material::fromJson(Json::parse(text), error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// Gives each test a content folder holding one good material file and one malformed one.
class MaterialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("vantrel-mat-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "materials");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(dir_ / "materials/pipe_glass.json")
            << R"({"color": [0.6, 0.85, 1, 0.35], "blend": "transparent"})";
        std::ofstream(dir_ / "materials/broken.json") << R"({"color": )";
        setRenderContentDir(dir_.string());
    }
    void TearDown() override {
        // The content folder setting outlives the fixture, so it is changed before the folder it
        // names is deleted.
        setRenderContentDir("");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(MaterialFiles, OneSharedInstancePerFileWrittenBackAsItsPath) {
    std::string error;
    MaterialRef a = MaterialLibrary::load("materials/pipe_glass", error);
    ASSERT_TRUE(a) << error;
    // The extension is optional, and both spellings must lead to the same instance; otherwise one
    // file could end up as two materials.
    EXPECT_EQ(MaterialLibrary::load("materials/pipe_glass.json", error), a);
    // The file has no "name" key, so the name comes from the file name without its extension.
    EXPECT_EQ(a->name, "pipe_glass");
    EXPECT_TRUE(a->transparent());

    const FieldInfo* f = Registry::instance().find("MeshRenderer")->field("materials");
    ASSERT_TRUE(f);
    // Writing a material involves no references to scene objects, so this context can drop
    // deferred work and write null.
    struct NoRefs final : RefContext {
        void defer(const std::string&, std::function<std::optional<std::string>(GameObject*)>) override {}
        Json write(const GameObject*) const override { return nullptr; }
    } refs;
    // A library material is written as its path without the extension, which keeps it shared when
    // the scene is loaded again.
    EXPECT_EQ(FieldCodec<MaterialRef>::write(a, refs), "materials/pipe_glass");
    EXPECT_TRUE(FieldCodec<MaterialRef>::write(a->clone(), refs).is_object());  // a copy is written in full

    // Both loads fail, but for different reasons: the first file exists and can't be parsed, so
    // the error names it; the second doesn't exist.
    EXPECT_FALSE(MaterialLibrary::load("materials/broken", error));
    EXPECT_NE(error.find("materials/broken.json"), std::string::npos) << error;
    EXPECT_FALSE(MaterialLibrary::load("materials/nothing", error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

TEST_F(MaterialFiles, RendererCopiesASharedMaterialOnlyWhenItChangesItsOwn) {
    test::SceneTestContext ctx;
    std::string err = ctx.loadJson(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "box", "materials": ["materials/pipe_glass", {"color": "#00ff00"}]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "box", "materials": ["materials/pipe_glass"]}]}]})");
    ASSERT_EQ(err, "");
    auto* a = ctx.component<MeshRenderer>("A");
    auto* b = ctx.component<MeshRenderer>("B");
    ASSERT_TRUE(a && b);
    // Read with sharedMaterial, because material(0) would give B its own copy here and leave
    // nothing shared to compare.
    MaterialRef shared = b->sharedMaterial(0);
    EXPECT_EQ(a->sharedMaterial(0), shared);

    Material& own = a->material(0);
    own.color = {1, 0, 0, 1};
    EXPECT_NE(a->sharedMaterial(0), shared);
    EXPECT_EQ(&a->material(0), &own) << "a second call must not copy again";
    EXPECT_EQ(shared->color.r, 0.6f) << "the shared material is untouched";
    EXPECT_EQ(b->sharedMaterial(0), shared);

    // Scrolling the third material of a renderer that has two grows the list.
    a->material(2).mainTextureOffset = {0, 0.5f};
    // Slots 0 and 1 came from the scene; asking for slot 2 makes the count 3.
    EXPECT_EQ(a->materialCount(), 3);
    EXPECT_EQ(a->sharedMaterial(2)->mainTextureOffset, (Vec2{0, 0.5f}));

    // A swap puts the given material in place, shared.
    auto green = a->sharedMaterial(1);
    b->setMaterial(green, 0);
    EXPECT_EQ(b->sharedMaterial(0), green);
    // green now sits in A's slot 1 and B's slot 0, so B has to copy it before the write, even
    // though it was described inline and not loaded from a file.
    b->material(0).color = {0, 0, 1, 1};
    EXPECT_EQ(green->color, (Color{0, 1, 0, 1})) << "own-copy rule holds after a swap";
    EXPECT_EQ(a->sharedMaterial(1), green);
}

TEST(Texture, PatternsPaintBothColoursWhereExpected) {
    // Uses EXPECT because the ASSERT macros return without a value and can't be used in a function
    // that returns one.
    auto make = [](const char* text) {
        std::string error;
        auto t = Texture::fromJson(Json::parse(text), error);
        EXPECT_TRUE(t) << error;
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(t->pixels(px, w, h, error)) << error;
        return std::make_tuple(px, w, h);
    };
    // Pixels are four bytes each, row by row: x 3, y 10 at width 64 starts at byte (640 + 3) * 4 =
    // 2572. Red alone is enough because the colours used are greys.
    auto red = [](const std::vector<std::uint8_t>& px, int w, int x, int y) {
        return px[(static_cast<size_t>(y) * w + x) * 4];
    };

    // Four vertical stripes, half white (A) half black (B).
    auto [s, sw, sh] = make(R"({"pattern": "stripes", "count": 4, "size": 64, "colors": ["#ffffff", "#000000"]})");
    EXPECT_EQ(sw, 64);
    // Four stripes over 64 pixels repeat every 16: 0 to 7 white, 8 to 15 black. Columns 3 and 12
    // are well away from the edges.
    EXPECT_GT(red(s, sw, 3, 10), 200);  // inside the first white half
    EXPECT_LT(red(s, sw, 12, 10), 50);  // inside the first black half
    EXPECT_EQ(red(s, sw, 3, 10), red(s, sw, 3, 50)) << "vertical stripes don't change down the texture";
    int white = 0;
    for (int x = 0; x < sw; ++x) white += red(s, sw, x, 0) > 127;
    // Half of 64 columns is 32; the slack of 3 allows for pixels on the stripe edges.
    EXPECT_NEAR(white, 32, 3);

    auto [c, cw, ch] = make(R"({"pattern": "checker", "count": 2, "size": 32, "colors": ["#ffffff", "#000000"]})");
    // Two squares across 32 pixels are 16 wide each, so moving by 16 along one axis changes the
    // colour and moving along both brings it back.
    EXPECT_GT(red(c, cw, 4, 4), 200);
    EXPECT_LT(red(c, cw, 20, 4), 50);
    EXPECT_LT(red(c, cw, 4, 20), 50);
    EXPECT_GT(red(c, cw, 20, 20), 200);

    auto [g, gw, gh] = make(R"({"pattern": "gradient", "size": 32, "colors": ["#000000", "#ffffff"]})");
    // The gradient runs along x, from the first colour at column 0 to the second at column 31.
    EXPECT_LT(red(g, gw, 0, 5), 10);
    EXPECT_GT(red(g, gw, 31, 5), 245);

    // Noise varies and tiles: the first and last columns are neighbours when repeated.
    auto [n, nw, nh] = make(R"({"pattern": "noise", "size": 64, "scale": 4, "colors": ["#000000", "#ffffff"]})");
    int lo = 255, hi = 0, seam = 0;
    for (int y = 0; y < nh; ++y) {
        lo = std::min<int>(lo, red(n, nw, 5, y));
        hi = std::max<int>(hi, red(n, nw, 5, y));
        seam = std::max(seam, std::abs(red(n, nw, 0, y) - red(n, nw, nw - 1, y)));
    }
    // Both checks are needed: a flat fill would pass the seam test, and noise that doesn't wrap
    // could pass the range test.
    EXPECT_GT(hi - lo, 60);
    EXPECT_LT(seam, 40);
}

}  // namespace
}  // namespace vt
