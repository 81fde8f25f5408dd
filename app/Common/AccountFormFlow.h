#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/LoadingBoxRequest.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/StringHelpers.h"

class BaseModel;
class BaseRequest;
class UIControl;
class UITextField;
class UIViewController;

// What an account form does when its button is tapped: it reads its fields trimmed, gives up the keyboard,
// checks the entries in order (the first check that fails says so in a toast and ends the tap), then
// sends the request made from the entries behind the screen's loading box and hands the answer on with
// the entries. The forms differ only in their Settings. Main thread only.
class AccountFormFlow {
public:
    // The trimmed texts of the fields, in the fields' order.
    using Entries = std::vector<std::string>;

    struct Check {
        std::function<bool(const Entries&)> holds;
        std::string failureMessage;
    };
    // The entry is not empty.
    static Check filled(size_t entry, std::string failureMessage);
    // The entry passes `test`.
    static Check passes(size_t entry, bool (*test)(const std::string&), std::string failureMessage);
    // The two entries are the same.
    static Check same(size_t entry, size_t other, std::string failureMessage);

    struct Settings {
        std::vector<std::shared_ptr<UITextField>> fields;
        std::string (*trim)(const std::string&) = &trimWhitespace;
        std::vector<Check> checks;
        // The fields give up the keyboard before the checks; otherwise only the loading box's options
        // decide, after the checks.
        bool resignsBeforeChecks = false;
        std::function<std::shared_ptr<BaseRequest>(const Entries&)> request;
        // Should hold the screen weakly (weakBind).
        std::function<void(const JSON&, const Entries&)> answered;
        LoadingBoxOptions box;
    };

    explicit AccountFormFlow(Settings settings) : settings_(std::move(settings)) {}

    // Each tap of `button` runs the flow from `screen` while the screen lives.
    static void submitOnTap(UIControl& button, UIViewController& screen, Settings settings);

    // The entries when every check holds; nothing otherwise, after the failing check's toast.
    std::optional<Entries> checkedEntries() const;
    // checkedEntries, then the request behind the screen's loading box.
    void submit(UIViewController& screen) const;

    // Reads the platform's answer into `response`. False, after a toast, when the answer cannot be read
    // or its "success" is false (`refusedMessage` then).
    static bool readAnswer(BaseModel& response, const JSON& answer, const std::string& refusedMessage);
    static bool readAnswer(BaseModel& response, const JSON& answer);

private:
    void resignKeyboard() const;

    Settings settings_;
};
