#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"
#include "Foundation/NSURL.h"
#include "UIActionSheet.h"

// The open-in menu of a local file: a sheet along the bottom of the screen with the file's name, "用其他应用打开"
// when the system has a handler for files (UIApplication::openDocument), and "取消". The handler is given the
// file (through a link of a plain name when its own name holds characters a shell reads); when it finds no
// app that takes it, an alert says so. `ended` runs once the sheet is gone, whichever
// way it went. Main thread only.
class DocumentOpenInSheet : public NSObject, public UIActionSheetDelegate {
    struct Key {};

public:
    static constexpr const char* kOpenTitle = "用其他应用打开";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kNoHandlerText = "没有可以打开此文件的应用";

    static std::shared_ptr<DocumentOpenInSheet> show(std::shared_ptr<NSURL> url, const std::shared_ptr<UIView>& inView,
                                                     std::function<void()> ended);
    DocumentOpenInSheet(Key, std::shared_ptr<NSURL> url, std::function<void()> ended);

    std::shared_ptr<UIActionSheet> sheet() const { return sheet_; }
    bool offersHandler() const { return openIndex_ >= 0; }
    // Takes the sheet away without opening anything.
    void dismiss();

    void actionSheet_clickedButtonAtIndex(UIActionSheet& sheet, int64_t index) override;
    void actionSheet_didDismissWithButtonIndex(UIActionSheet& sheet, int64_t index) override;

private:
    void openWithHandler();

    std::shared_ptr<NSURL> url_;
    std::function<void()> ended_;
    std::shared_ptr<UIActionSheet> sheet_;
    int64_t openIndex_ = -1;
};
