#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "DemoUser.h"
#include "FormPart.h"

class DemoCatalog;
class DonationLedger;
class FollowStore;
class UserStore;

// What an endpoint handler gets to see of one API request.
struct EndpointRequest {
    std::string method;
    std::map<std::string, std::string> query;  // decoded query parameters
    nlohmann::ordered_json body;               // the decoded JSON body; null when there is none or it is not JSON
    std::string baseURL;                       // "http://127.0.0.1:<port>", for addresses in answers
    DemoCatalog& catalog;
    UserStore& users;
    DonationLedger& donations;
    FollowStore& follows;
    std::optional<DemoUser> user;            // the session's user when a known "accessToken" came with the request
    std::string accessToken{};               // that session's token
    std::map<std::string, FormPart> form{};  // the parts of a multipart/form-data body, by name

    // A text parameter from the query, a JSON object body (numbers are written as text) or, failing those,
    // a text field of a multipart form. Secrets (passwords, phone numbers, SMS codes, tokens) come from the
    // body or the form only: addresses are logged and kept on the way, so one in a query is not looked at.
    std::string param(const std::string& name) const;
    // The same from the body or the form only: for values that must never travel in an address.
    std::string bodyParam(const std::string& name) const;
    bool hasParam(const std::string& name) const;
    // An integer parameter; `fallback` when it is missing or not a whole number.
    long long integerParam(const std::string& name, long long fallback) const;
};
