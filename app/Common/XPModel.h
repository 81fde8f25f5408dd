#pragma once
#include <string>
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
    void registerField(const std::string& name, std::string* field);
    void registerField(const std::string& name, NSNumber* field);

private:
    struct Field {
        std::string name;
        std::string* text = nullptr;
        NSNumber* number = nullptr;
    };
    const Field* fieldNamed(const std::string& name) const;
    std::vector<Field> fields_;
};
