#pragma once
#include <string>
#include <vector>

// One call that an SDK stand-in was asked to make: which SDK, which operation, and its arguments as text.
struct SDKCall {
    std::string sdk;
    std::string name;
    std::vector<std::string> arguments;

    // "name(arg1, arg2)".
    std::string text() const {
        std::string out = name + "(";
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (i > 0) out += ", ";
            out += arguments[i];
        }
        return out + ")";
    }
    // "SDK.name(arg1, arg2)".
    std::string qualifiedText() const { return sdk + "." + text(); }

    bool operator==(const SDKCall&) const = default;
};
