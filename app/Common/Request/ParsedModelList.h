#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSJSONSerialization.h"

// Appends one new Model per element of the array under `key` of a JSON object, in order, keeping those
// whose parseWithJsonObject succeeds (an element that is not an object is skipped). Nothing happens when
// the key is missing or does not hold an array.
template <class Model>
void appendParsedModels(const JSON& object, const std::string& key, std::vector<std::shared_ptr<Model>>& list) {
    if (!object.is_object()) return;
    auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return;
    for (const auto& element : *found) {
        auto model = std::make_shared<Model>();
        if (model->parseWithJsonObject(element)) list.push_back(std::move(model));
    }
}

// Parses the object under `key` of a JSON object into the model; nothing happens when the key is missing
// or does not hold an object. The model's own result is not reported.
template <class Model>
void parseNestedModel(const JSON& object, const std::string& key, Model& model) {
    if (!object.is_object()) return;
    auto found = object.find(key);
    if (found != object.end() && found->is_object()) model.parseWithJsonObject(*found);
}
