/*
 * Builds the JSON envelopes of API answers; ordered_json keeps insertion order, so "success" and
 * "error" always print first and "data" after them.
 */
#include "ApiAnswer.h"

const std::string ApiAnswer::notImplemented = "ERROR_NOT_IMPLEMENTED";
const std::string ApiAnswer::notAuthorized = "ERROR_USER_NOT_AUTHORIZED";
const std::string ApiAnswer::invalidParameters = "ERROR_INVALID_PARAMETERS";
const std::string ApiAnswer::requestTooLarge = "ERROR_REQUEST_TOO_LARGE";

nlohmann::ordered_json ApiAnswer::success() {
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    answer["success"] = true;
    // An empty error marks a plain success; refusal() keeps success true and overwrites this with
    // its code.
    answer["error"] = "";
    return answer;
}

nlohmann::ordered_json ApiAnswer::success(nlohmann::ordered_json data) {
    auto answer = success();
    // Added after the two base keys, so it prints last.
    answer["data"] = std::move(data);
    return answer;
}

nlohmann::ordered_json ApiAnswer::failure(const std::string& error) {
    // A failure carries no "data" key at all.
    nlohmann::ordered_json answer = nlohmann::ordered_json::object();
    answer["success"] = false;
    answer["error"] = error;
    return answer;
}

nlohmann::ordered_json ApiAnswer::refusal(const std::string& error) {
    auto answer = success();
    answer["error"] = error;
    return answer;
}

nlohmann::ordered_json ApiAnswer::refusal(const std::string& error, nlohmann::ordered_json data) {
    auto answer = refusal(error);
    answer["data"] = std::move(data);
    return answer;
}
