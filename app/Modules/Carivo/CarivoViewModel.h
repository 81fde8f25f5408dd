#pragma once
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"

class CarivoHeaderViewModel;
class CarivoModel;
class UIViewController;

// The Carivo tab's content: the summary header's texts and the table's sections, each a list of row
// models (CarivoCategoryCellModel or CarivoCommonCellModel), in table order.
class CarivoViewModel : public NSObject {
public:
    static constexpr const char* kJoinUsTitle = "加入我们";

    // The screen is held weakly; the menu rows' actions open their screens from it while it lives.
    explicit CarivoViewModel(const std::shared_ptr<UIViewController>& viewController);

    // With an answer: the header from its figures, then one section of category rows (four to a row, empty
    // without categories), then the two menu sections. Without: the placeholder header and the two menu
    // sections added to the current ones (made once, at load, on empty sections). The join-us section
    // follows in both cases.
    void refreshModel(const CarivoModel* model);
    // Removes the last section when it is the "加入我们" section, and adds it again while nobody is logged in.
    void refreshJoinUsSection();

    std::shared_ptr<CarivoHeaderViewModel> headerModel;
    std::vector<std::vector<std::shared_ptr<NSObject>>> sections;

private:
    void appendCategorySection(const CarivoModel& model);
    void appendMenuSections();
    bool endsWithJoinUsSection() const;

    std::weak_ptr<UIViewController> viewController_;
};
