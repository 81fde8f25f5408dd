#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Common/AppConst.h"
#include "Foundation/NSJSONSerialization.h"

class BaseRequest;
class UIViewController;

// How a request behind the loading box looks to the user.
struct LoadingBoxOptions {
    std::string loadingText;                                                       // the box's caption; empty: its own
    std::optional<std::string> failureMessage = AppConst::networkFailureString();  // toast on failure; none: no toast
    bool resignsKeyboard = true;                                                   // end editing in the screen first
};

// A request sent behind the screen's covering loading box: the keyboard goes, the box covers the screen
// until the outcome arrives, an answer then goes to `answered` and a failure shows its toast. The closures
// hold the screen weakly; `answered` should too (weakBind). Main thread only.
class LoadingBoxRequest {
public:
    LoadingBoxRequest() = delete;

    static void send(UIViewController& screen, const std::shared_ptr<BaseRequest>& request,
                     std::function<void(const JSON&)> answered, const LoadingBoxOptions& options);
    static void send(UIViewController& screen, const std::shared_ptr<BaseRequest>& request,
                     std::function<void(const JSON&)> answered) {
        send(screen, request, std::move(answered), LoadingBoxOptions{});
    }
};
