#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSObject.h"

// Base of every model filled from a JSON answer. Each class registers its text and number
// fields by name in its constructor; parseWithJsonObject copies a JSON object's string and
// number values onto the fields of the same (case-sensitive) names.
class XPModel : public NSObject {
public:
    XPModel() = default;
    ~XPModel() override;

    // True when the value is a JSON object and its keys were applied (also when none matched).
    virtual bool parseWithJsonObject(const JSON& value);

protected:
    // The name is a string literal: the model keeps it as it is rather than a copy.
    template <size_t N>
    void registerField(const char (&name)[N], std::string* field) {
        fields_.push_back({std::string_view(name, N - 1), field, nullptr});
    }
    template <size_t N>
    void registerField(const char (&name)[N], NSNumber* field) {
        fields_.push_back({std::string_view(name, N - 1), nullptr, field});
    }

private:
    struct Field {
        std::string_view name;
        std::string* text = nullptr;
        NSNumber* number = nullptr;
    };
    const Field* fieldNamed(std::string_view name) const;
    std::vector<Field> fields_;
};
