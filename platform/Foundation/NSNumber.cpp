/*
 * Builds numbers that remember whether they came from a boolean, an integer or a real, and
 * converts them to and from JSON, text and the other kinds. Booleans and integers share integer_
 * (a boolean is stored as 0 or 1) and reals use real_; every accessor branches on kind_ to pick
 * the slot that holds the value.
 */
#include "NSNumber.h"

#include <cstdio>

#include "Numbers.h"

NSNumber NSNumber::numberWithBool(bool value) {
    NSNumber n(int64_t{value ? 1 : 0});
    n.kind_ = Kind::Boolean;
    return n;
}

NSNumber NSNumber::numberWithInteger(int64_t value) { return NSNumber(value); }

NSNumber NSNumber::numberWithDouble(double value) {
    NSNumber n(int64_t{0});
    n.kind_ = Kind::Real;
    n.real_ = value;
    return n;
}

std::optional<NSNumber> NSNumber::fromJSON(const JSON& value) {
    switch (value.type()) {
        case JSON::value_t::boolean: return numberWithBool(value.get<bool>());
        case JSON::value_t::number_integer: return numberWithInteger(value.get<int64_t>());
        case JSON::value_t::number_unsigned: {
            uint64_t u = value.get<uint64_t>();
            // Unsigned JSON values above INT64_MAX become reals instead of wrapping to a negative
            // integer, so 2^63 stays positive; a double may round away the lowest digits.
            if (u > static_cast<uint64_t>(INT64_MAX)) return numberWithDouble(static_cast<double>(u));
            return numberWithInteger(static_cast<int64_t>(u));
        }
        case JSON::value_t::number_float: return numberWithDouble(value.get<double>());
        default: return std::nullopt;
    }
}

bool NSNumber::boolValue() const { return kind_ == Kind::Real ? real_ != 0 : integer_ != 0; }

int64_t NSNumber::integerValue() const { return kind_ == Kind::Real ? saturatingCast<int64_t>(real_) : integer_; }

double NSNumber::doubleValue() const { return kind_ == Kind::Real ? real_ : static_cast<double>(integer_); }

std::string NSNumber::stringValue() const {
    if (kind_ != Kind::Real) return std::to_string(integer_);
    char buffer[64];
    // %.17g gives enough digits for the text to read back as the same double, so 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", real_);
    return buffer;
}

JSON NSNumber::toJSON() const {
    switch (kind_) {
        case Kind::Boolean: return JSON(integer_ != 0);
        case Kind::Integer: return JSON(integer_);
        case Kind::Real: return JSON(real_);
    }
    return JSON();
}

bool NSNumber::operator==(const NSNumber& other) const {
    // If either side is a real, both compare as doubles, so 1 equals 1.0. Otherwise the integer
    // slots are compared, so a boolean true equals the integer 1.
    if (kind_ == Kind::Real || other.kind_ == Kind::Real) return doubleValue() == other.doubleValue();
    return integer_ == other.integer_;
}
