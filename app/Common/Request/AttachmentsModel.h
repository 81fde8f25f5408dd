#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/BaseModel.h"
#include "Common/Request/Attachment.h"

// Base of the project models that carry the answer's "attachments" list.
class AttachmentsModel : public BaseModel {
public:
    AttachmentsModel() = default;

    // The generic fill, then every object of the "attachments" array appended in order (other
    // elements skipped). False only when the value is not a JSON object; the list is then untouched.
    bool parseWithJsonObject(const JSON& value) override;

    // The first attachment's address (possibly empty); nothing when there are no attachments.
    std::optional<std::string> firstImageUrl() const;

    std::vector<std::shared_ptr<Attachment>> attachments;
};
