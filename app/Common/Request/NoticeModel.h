#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/XPModel.h"

class AccessoryModel;

// One published notice of a project. Only string values reach the text fields; the "attachments"
// array of a notice object is not read into `attachments` (the detail answer keeps it separately).
class NoticeModel : public XPModel {
public:
    NoticeModel();

    std::string id;
    std::string title;
    std::string dateCreated;  // as the server writes it
    std::string project;      // the project's name
    std::string account;      // who published it
    std::string content;
    std::string projectId;
    std::vector<std::shared_ptr<AccessoryModel>> attachments;
};
