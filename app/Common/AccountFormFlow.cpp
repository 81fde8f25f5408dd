/*
 * Checks are closures over entry indices, and a flow holds its Settings by value. submitOnTap
 * moves a flow into the button's weakly bound target, and every tap runs submit. Submit calls
 * checkedEntries, sends the request behind the screen's loading box, and passes the entries on to
 * answered.
 */
#include "Common/AccountFormFlow.h"

#include "Common/AppConst.h"
#include "Common/BaseModel.h"
#include "Common/Request/BaseRequest.h"
#include "Common/ScreenOverlays.h"
#include "Foundation/WeakBind.h"
#include "UIKit/UIControl.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIViewController.h"

AccountFormFlow::Check AccountFormFlow::filled(size_t entry, std::string failureMessage) {
    // at() throws std::out_of_range when the index is not below the number of fields; the same
    // holds in the other two checks.
    return {[entry](const Entries& entries) { return !entries.at(entry).empty(); }, std::move(failureMessage)};
}

AccountFormFlow::Check AccountFormFlow::passes(size_t entry, bool (*test)(const std::string&),
                                               std::string failureMessage) {
    return {[entry, test](const Entries& entries) { return test(entries.at(entry)); }, std::move(failureMessage)};
}

AccountFormFlow::Check AccountFormFlow::same(size_t entry, size_t other, std::string failureMessage) {
    // The trimmed texts are compared byte for byte, so entries that differ only in case fail.
    return {[entry, other](const Entries& entries) { return entries.at(entry) == entries.at(other); },
            std::move(failureMessage)};
}

void AccountFormFlow::submitOnTap(UIControl& button, UIViewController& screen, Settings settings) {
    button.addTarget(weakBind(&screen, [flow = AccountFormFlow(std::move(settings))](
                                           UIViewController& self, UIControl&) { flow.submit(self); }),
                     UIControlEventTouchUpInside);
}

std::optional<AccountFormFlow::Entries> AccountFormFlow::checkedEntries() const {
    if (settings_.resignsBeforeChecks) resignKeyboard();
    Entries entries;
    for (const auto& field : settings_.fields) entries.push_back(settings_.trim(field->text()));
    // The loop stops at the first failing check, so later checks never run and only one toast
    // shows. With no checks, any entries pass.
    for (const auto& check : settings_.checks) {
        if (!check.holds(entries)) {
            ScreenOverlays::showMessage(check.failureMessage);
            return std::nullopt;
        }
    }
    return entries;
}

void AccountFormFlow::submit(UIViewController& screen) const {
    auto entries = checkedEntries();
    if (!entries) return;
    LoadingBoxRequest::send(
        screen, settings_.request(*entries),
        [answered = settings_.answered, entries = *entries](const JSON& answer) { answered(answer, entries); },
        settings_.box);
}

void AccountFormFlow::resignKeyboard() const {
    for (const auto& field : settings_.fields)
        if (field->isFirstResponder()) field->resignFirstResponder();
}

bool AccountFormFlow::readAnswer(BaseModel& response, const JSON& answer, const std::string& refusedMessage) {
    // Parsing comes first, because success is only read from a parsed answer.
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
        return false;
    }
    if (!response.success.boolValue()) {
        ScreenOverlays::showMessage(refusedMessage);
        return false;
    }
    return true;
}

bool AccountFormFlow::readAnswer(BaseModel& response, const JSON& answer) {
    return readAnswer(response, answer, AppConst::serverDataFailureString());
}
