#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

#include "Common/Request/ApiPaths.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/XPNetworkManager.h"
#include "support/AppTestCase.h"

namespace {

// A JSON object of exactly `size` bytes: {"data":"xxx..."}.
std::string jsonOfSize(size_t size) {
    const std::string frame = R"({"data":""})";
    return R"({"data":")" + std::string(size - frame.size(), 'x') + R"("})";
}

// Bytes of `size` that are no JSON: an object cut before its end.
std::string brokenJsonOfSize(size_t size) { return jsonOfSize(size).substr(0, size - 1) + " "; }

struct Outcome {
    std::optional<size_t> decodedTextSize;
    std::optional<NSError> error;
    bool done() const { return decodedTextSize || error; }
};

class AnswerSizeTest : public AppTestCase {
protected:
    Outcome sendScripted(const std::string& body) {
        server->script("app/getHome", ScriptedAnswer::withBody(body));
        auto outcome = std::make_shared<Outcome>();
        auto request = std::make_shared<BaseRequest>();
        request->setPath(getHomePath);
        request->setSuccessCallBack([outcome](const JSON& answer) {
            outcome->decodedTextSize = answer.contains("data") ? answer["data"].get<std::string>().size() : 0;
        });
        request->setFailureCallBack([outcome](const NSError& error) { outcome->error = error; });
        request->sendRequest();
        EXPECT_TRUE(waitFor([&] { return outcome->done(); }, 30));
        return *outcome;
    }
};

// Small answers are decoded on the main loop, large ones before they reach it: either way the closures see
// the same thing, and the request is counted as finished.
TEST_F(AnswerSizeTest, AnswersOnEitherSideOfTheDecodingSizeReachTheirClosures) {
    constexpr size_t threshold = BaseRequest::kDecodedOnSessionThreadBytes;
    for (size_t size : {size_t{64}, threshold - 1, threshold, threshold + 1, 4 * threshold}) {
        SCOPED_TRACE(size);
        const Outcome decoded = sendScripted(jsonOfSize(size));
        ASSERT_TRUE(decoded.decodedTextSize);
        EXPECT_EQ(*decoded.decodedTextSize, size - std::string(R"({"data":""})").size());
        EXPECT_FALSE(decoded.error);

        const Outcome broken = sendScripted(brokenJsonOfSize(size));
        ASSERT_TRUE(broken.error);
        EXPECT_EQ(*broken.error, BaseRequest::requestError());
        EXPECT_FALSE(broken.decodedTextSize);
        EXPECT_TRUE(waitFor([] { return XPNetworkManager::requestCount() == 0; }));
    }
}

}  // namespace
