#include <cstdio>
#include <memory>

#include "Common/Request/ApiPaths.h"
#include "Common/Request/BaseRequest.h"
#include "Foundation/NSRunLoop.h"

// Headless start: fetches the category list from the platform and prints what arrived.
int main() {
    auto& loop = NSRunLoop::main();
    loop.adoptCurrentThreadAsMain();
    int status = 1;

    auto request = std::make_shared<BaseRequest>();
    request->setPath(getAllCategoriesPath);
    request->setSuccessCallBack([&](const JSON& answer) {
        const auto data = answer.is_object() ? answer.value("data", JSON::array()) : JSON::array();
        std::printf("类别 (%zu):\n", data.is_array() ? data.size() : size_t{0});
        for (const auto& category : data) {
            if (!category.is_object()) continue;
            std::printf("  %s  %s\n", category.value("name", "").c_str(), category.value("title", "").c_str());
        }
        status = 0;
        loop.stop();
    });
    request->setFailureCallBack([&](const NSError& error) {
        std::printf("请求失败: %s %lld\n", error.domain.c_str(), static_cast<long long>(error.code));
        loop.stop();
    });
    request->sendRequest();
    loop.run();
    return status;
}
