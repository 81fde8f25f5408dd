#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

#include "PlatformServer.h"

// A started platform server and helpers that talk to it over loopback HTTP.
class ServerTestCase : public ::testing::Test {
protected:
    void SetUp() override {
        port = server.start();
        ASSERT_GT(port, 0);
    }

    httplib::Client client() const {
        httplib::Client http("127.0.0.1", port);
        // Generous: a 4 MB body goes through the sanitized server, on a machine that may be busy.
        http.set_connection_timeout(10);
        http.set_read_timeout(60);
        http.set_write_timeout(60);
        return http;
    }

    static std::string apiPath(const std::string& endpoint) { return PlatformServer::apiPrefix + endpoint; }

    nlohmann::json getJSON(const std::string& endpoint, const httplib::Params& params = {}) const {
        auto result = client().Get(apiPath(endpoint), params, httplib::Headers{});
        EXPECT_TRUE(result) << endpoint;
        if (!result) return nullptr;
        EXPECT_EQ(result->status, 200) << endpoint;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    nlohmann::json postJSON(const std::string& endpoint, const nlohmann::json& body) const {
        auto result = client().Post(apiPath(endpoint), body.dump(), "application/json");
        EXPECT_TRUE(result) << endpoint;
        if (!result) return nullptr;
        EXPECT_EQ(result->status, 200) << endpoint;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    PlatformServer server;
    int port = 0;
};
