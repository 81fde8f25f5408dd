#pragma once
#include <memory>
#include <vector>

#include "Common/BaseModel.h"
#include "Common/Request/NoticeModel.h"

// The answer of "app/getCharityProjectNotice": the notice, and its attachment objects as the server
// sent them (only the JSON objects of an "attachments" array are kept).
class NoticeDetailModel : public BaseModel {
public:
    NoticeDetailModel() = default;
    bool parseWithJsonObject(const JSON& value) override;
    // The same, moving the attachment objects out of the answer instead of copying them (thousands of them
    // cost the main loop tens of milliseconds to copy).
    bool parseTakingAttachments(JSON& value);

    std::shared_ptr<NoticeModel> data = std::make_shared<NoticeModel>();
    std::vector<JSON> attachmentsData;

private:
    // The envelope and the notice; the answer's attachment array when it has one.
    template <class Answer>
    Answer* parseNotice(Answer& value);
};
