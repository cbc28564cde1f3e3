#pragma once
// Builds scene objects from JSON scene files and templates, and copies live objects.
// Everything a file describes is built staged (invisible, no lifecycle calls) and references are
// resolved last; any fault discards the lot, so a bad file never half-applies. Errors name the
// file, the JSON path and the fault: "scenes/menu.json: /objects/2/components/0/speed: expected
// float, got string".
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/scene/FieldCodec.h"

namespace vt {

class Engine;

struct SceneFile {
    std::string name;  // "name" in the file, else the file's stem
    Json json;
};

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    // Reads and parses a file under content/ (cached for templates). Only a regular file is read,
    // up to a size limit.
    std::optional<SceneFile> readScene(const std::string& relativePath, std::string& error);
    // The same for a scene's text; `relativePath` names it in errors.
    std::optional<SceneFile> parseScene(std::string_view text, const std::string& relativePath, std::string& error);
    // Builds the objects of a parsed scene, staged. On failure: nothing is left, error says why.
    std::optional<std::vector<GameObject*>> buildStaged(const Json& scene, const std::string& file, std::string& error);
    // Builds and activates (awake/onEnable now, start before the next frame).
    std::optional<std::vector<GameObject*>> loadInto(const Json& scene, const std::string& file, std::string& error);

    // A live copy of a template file, or of a live object (a new subtree; references inside the
    // original point to the copies, references outside stay).
    GameObject* instantiateTemplate(const std::string& relativePath, GameObject* parent, std::string* error = nullptr);
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Scene JSON of a live object and its children, as a copy would read it.
    Json serialize(const GameObject& root) const;

private:
    struct PendingRef {
        std::string path;
        GameObject* scope;  // template root the path is relative to, or null for the scene
        std::string where;  // file: json path
        std::function<std::optional<std::string>(GameObject*)> assign;
    };
    struct Build;
    bool buildObject(Build& b, const Json& j, GameObject* parent, GameObject* scope, bool templateRoot,
                     const std::string& file, const std::string& jpath, GameObject** out);
    bool applyObjectKeys(Build& b, GameObject& o, const Json& j, GameObject* scope, const std::string& file,
                         const std::string& jpath, bool isTemplateInstance);
    bool applyComponentFields(Build& b, Component& c, const Json& fields, GameObject* scope, const std::string& file,
                              const std::string& jpath, bool skipType);
    bool resolveRefs(Build& b);
    const Json* templateJson(const std::string& relativePath, std::string& error);

    Engine& engine_;
    std::map<std::string, Json> templateCache_;
};

}  // namespace vt
