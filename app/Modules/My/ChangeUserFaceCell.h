#pragma once
#include <memory>
#include <string>

#include "UIKit/UITableViewCell.h"

class ChangeUserFaceCellModel;
class UILabel;
class XPImageView;

// The avatar row: the title at the left and the round 60-point avatar near the right ("face.png" until
// the picture is there, and for an empty address), with a disclosure indicator.
class ChangeUserFaceCell : public UITableViewCell {
public:
    static constexpr double cellHeight() { return 80.0; }
    static const std::string& identifier();

    explicit ChangeUserFaceCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                                std::string reuseIdentifier = identifier());

    void configureCell(const std::shared_ptr<ChangeUserFaceCellModel>& model);

    std::shared_ptr<UILabel> textL() const { return textL_; }
    std::shared_ptr<XPImageView> faceV() const { return faceV_; }

private:
    std::shared_ptr<UILabel> textL_;
    std::shared_ptr<XPImageView> faceV_;
};
