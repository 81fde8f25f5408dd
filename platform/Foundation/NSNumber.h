#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "NSJSONSerialization.h"

// A number that remembers whether it is a boolean, an integer or a real.
class NSNumber {
public:
    enum class Kind { Boolean, Integer, Real };

    NSNumber() : NSNumber(int64_t{0}) {}
    static NSNumber numberWithBool(bool value);
    static NSNumber numberWithInteger(int64_t value);
    static NSNumber numberWithDouble(double value);
    // A JSON boolean or number; anything else gives nothing.
    static std::optional<NSNumber> fromJSON(const JSON& value);

    Kind kind() const { return kind_; }
    bool isBoolean() const { return kind_ == Kind::Boolean; }
    bool boolValue() const;        // non-zero
    int64_t integerValue() const;  // reals saturate, NaN gives 0
    double doubleValue() const;
    std::string stringValue() const;
    JSON toJSON() const;

    // Equal by value, as NSNumber compares (true equals 1).
    bool operator==(const NSNumber& other) const;

private:
    explicit NSNumber(int64_t value) : kind_(Kind::Integer), integer_(value) {}
    Kind kind_;
    int64_t integer_ = 0;
    double real_ = 0;
};
