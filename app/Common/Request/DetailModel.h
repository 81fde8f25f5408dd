#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Common/BaseModel.h"
#include "Common/Request/AttachmentsModel.h"

// The state a project's status text stands for: only "PUBLISHED" (exactly) is running.
enum class DetailStatus : int32_t { Published = 0, Stopped = 1 };

// The answer of "app/getCharityProjectWithLatestNotice": the project and its latest notice.
class DetailModel : public BaseModel {
public:
    class Project : public AttachmentsModel {
    public:
        Project();

        std::string id;
        std::string title;
        std::string summary;
        std::string content;  // HTML
        std::string status;
        NSNumber donations = NSNumber::numberWithInteger(0);  // yuan
        NSNumber donators = NSNumber::numberWithInteger(1);
        std::string accountName;
        std::string organizationId;
        std::string organizationName;
        std::string wapUrl;  // the project's mobile page, the share link

        DetailStatus detailStatus() const;
    };

    class LatestNotice : public XPModel {
    public:
        LatestNotice();

        std::string id;
        std::string title;
    };

    DetailModel();

    // The envelope, then "project" and "latestNotice" when they are objects (anything else leaves the
    // defaults). False only when the value is not a JSON object.
    bool parseWithJsonObject(const JSON& value) override;

    std::shared_ptr<Project> project = std::make_shared<Project>();
    std::shared_ptr<LatestNotice> latestNotice = std::make_shared<LatestNotice>();
};
