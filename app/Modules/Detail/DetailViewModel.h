#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"

class DetailCountCellModel;
class DetailModel;
class DetailTitleCellModel;
class DetailTitleTextCellModel;
class NSNumber;

// Everything the project detail screen shows, in display form, filled from one answer by refreshModel.
class DetailViewModel : public NSObject {
public:
    DetailViewModel();

    // Replaces every field but isFollowingProject from an answer whose parse succeeded. shareImageURL
    // changes only when the answer has a picture; a picture not yet in the image cache is fetched for
    // sharing in the background.
    void refreshModel(const std::shared_ptr<DetailModel>& answer);

    std::vector<std::string> images;  // carousel pictures, in attachment order
    std::shared_ptr<DetailTitleCellModel> titleModel;
    std::shared_ptr<DetailTitleTextCellModel> organizationModel;
    std::shared_ptr<DetailTitleTextCellModel> noticeModel;
    std::shared_ptr<DetailCountCellModel> countModol;
    // DetailContentTextCellModel or DetailContentImageCellModel, in document order.
    std::vector<std::shared_ptr<NSObject>> contents;
    std::shared_ptr<DetailModel> model;  // the answer of the last refresh
    bool isFollowingProject = false;     // set and read by the screen only
    std::string shareTitle;
    std::string shareText;
    std::string shareImageURL;

    // A number's text without grouping or padding: 1200 → "1200", 99.5 → "99.5".
    static std::string numberText(const NSNumber& number);

private:
    void refreshImages(const std::shared_ptr<DetailModel>& answer);
    void refreshContents(const std::string& html);
};
