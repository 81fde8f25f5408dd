#pragma once
#include <memory>

#include "Common/Views/ModelCell.h"

class MyUserInfoCellModel;
class UILabel;
class XPImageView;

// The logged-in user's row: round avatar (read from the image cache at once, "face.png" meanwhile and
// for an empty address), name and phone number.
class MyUserInfoCell : public ModelCell<MyUserInfoCell, MyUserInfoCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "MyUserInfoCell";

    explicit MyUserInfoCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                            std::string reuseIdentifier = kReuseIdentifier)
        : ModelCell(style, std::move(reuseIdentifier)) {}

    static double cellHeight();

    void awakeFromNib() override;
    void configureCell(const MyUserInfoCellModel& model) override;

    // Outlets (owned by the cell's view tree).
    XPImageView* faceV = nullptr;
    UILabel* nicknameL = nullptr;
    UILabel* cellphoneL = nullptr;
};
