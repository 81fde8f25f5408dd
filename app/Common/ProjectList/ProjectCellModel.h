#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class NSAttributedString;
class ProjectItem;

// What one project row shows, taken from a project when the answer arrived: its picture address, title
// and summary, plus the user's donations as two styled texts (shown by the supported-projects list).
class ProjectCellModel : public NSObject {
public:
    explicit ProjectCellModel(std::shared_ptr<ProjectItem> model);
    static std::shared_ptr<ProjectCellModel> create(std::shared_ptr<ProjectItem> model);

    // The project's first attachment, or "" when it has none.
    std::string imageurl;
    std::string title;
    std::string text;
    // "已捐金额" + "<whole yuan>元" (the amount in the theme colour).
    std::shared_ptr<NSAttributedString> donatePriceString;
    // "已奉献" + "<mine>" + "份爱心，共" + "<all>" + "份爱心" (the numbers in the theme colour).
    std::shared_ptr<NSAttributedString> donateCountString;
    // The project handed on when the row is tapped: a copy without its summary and attachments.
    std::shared_ptr<ProjectItem> model;

    // The donated amount as shown: read in single precision, the fraction dropped toward zero;
    // saturating, not-a-number gives 0.
    static int64_t wholeYuan(double amount);
};
