#pragma once
#include <optional>
#include <string>

#include "Common/BaseModel.h"

// The keys of one attachment object of a notice: "id", "file_path", "file_size", "name", "type".
class AccessoryModel : public BaseModel {
public:
    AccessoryModel() = default;

    std::optional<std::string> id;
    std::optional<std::string> file_path;  // relative to the attachment file address
    double file_size = 0;                  // bytes
    std::optional<std::string> name;
    std::optional<std::string> type;  // "JPG", "PNG", "PDF", ...

    // The five keys and their values as a JSON object (absent texts as null), for logs.
    std::string description() const override;
};
