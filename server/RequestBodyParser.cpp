#include "RequestBodyParser.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

bool bodyStartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// nlohmann's insertion-ordered object searches its members linearly on every insert, which makes
// reading an object with n keys take n² time. The sorted object reads in n log n; its members then go
// into an ordered object in one piece (order of the body's members is of no concern to a handler).
std::optional<nlohmann::ordered_json> toOrdered(nlohmann::json&& value, int depth) {
    if (depth > RequestBodyParser::maxDepth) return std::nullopt;
    if (value.is_array()) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        array.get_ref<nlohmann::ordered_json::array_t&>().reserve(value.size());
        for (auto& element : value) {
            auto converted = toOrdered(std::move(element), depth + 1);
            if (!converted) return std::nullopt;
            array.push_back(std::move(*converted));
        }
        return array;
    }
    if (value.is_object()) {
        std::vector<std::pair<const std::string, nlohmann::ordered_json>> members;
        members.reserve(value.size());
        for (auto& [key, element] : value.items()) {
            auto converted = toOrdered(std::move(element), depth + 1);
            if (!converted) return std::nullopt;
            members.emplace_back(key, std::move(*converted));
        }
        return nlohmann::ordered_json(nlohmann::ordered_json::object_t(std::make_move_iterator(members.begin()),
                                                                       std::make_move_iterator(members.end())));
    }
    return nlohmann::ordered_json(value);
}

}  // namespace

size_t RequestBodyParser::maxBodyBytesFor(const std::string& requestPath) {
    if (requestPath == "/opennews/app/updateMyPicture") return maxUploadBodyBytes;
    if (bodyStartsWith(requestPath, "/opennews/")) return maxAPIBodyBytes;
    return maxOtherBodyBytes;
}

nlohmann::ordered_json RequestBodyParser::parse(const std::string& body) {
    if (body.empty()) return nullptr;
    nlohmann::json sorted = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (sorted.is_discarded()) return nullptr;
    auto ordered = toOrdered(std::move(sorted), 0);
    return ordered ? std::move(*ordered) : nlohmann::ordered_json(nullptr);
}
