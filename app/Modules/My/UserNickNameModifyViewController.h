#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Common/BaseViewController.h"
#include "Foundation/NSError.h"
#include "Foundation/NSJSONSerialization.h"

class CommonTextField;
class UIScrollView;

// "修改昵称": one field holding the stored name and "完成" in the navigation bar. "完成" sends the name
// trimmed of spaces and tabs; once the platform confirms it, the name is stored, "userNickNameChangeNotification"
// is posted and the screen goes back. While the name is on its way "完成" is disabled and the screen covered.
class UserNickNameModifyViewController : public BaseViewController {
public:
    UserNickNameModifyViewController() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void done();

    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<CommonTextField> nickNameTf() const { return nickNameTf_; }
    // The name being sent while a request runs.
    const std::optional<std::string>& nickName() const { return nickName_; }

private:
    void handleAnswer(const JSON& answer);
    void handleFailure(const NSError& error);
    void endRequest();

    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<CommonTextField> nickNameTf_;
    std::optional<std::string> nickName_;
};
