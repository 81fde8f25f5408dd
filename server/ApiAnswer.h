#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The envelope every API answer shares: {"success": ..., "error": ...} followed by the endpoint's own keys.
class ApiAnswer {
public:
    static const std::string notImplemented;     // "ERROR_NOT_IMPLEMENTED"
    static const std::string notAuthorized;      // "ERROR_USER_NOT_AUTHORIZED"
    static const std::string invalidParameters;  // "ERROR_INVALID_PARAMETERS"
    static const std::string requestTooLarge;    // "ERROR_REQUEST_TOO_LARGE"

    static nlohmann::ordered_json success();
    // A success carrying the endpoint's result: {"success": true, "error": "", "data": data}.
    static nlohmann::ordered_json success(nlohmann::ordered_json data);
    static nlohmann::ordered_json failure(const std::string& error);
    // The call went through but the platform refuses what it asks: {"success": true, "error": error}.
    // This is how the account calls answer a wrong password, an unknown number or a wrong code.
    static nlohmann::ordered_json refusal(const std::string& error);
    // A refusal that still carries a result: {"success": true, "error": error, "data": data}.
    static nlohmann::ordered_json refusal(const std::string& error, nlohmann::ordered_json data);
};
