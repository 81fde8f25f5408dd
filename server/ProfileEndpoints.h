#pragma once

#include "EndpointTable.h"

class PictureUploads;

// The signed-in user's profile: the name and password that end a registration, the nickname, gender and
// birthday, and the avatar picture.
namespace ProfileEndpoints {

// Path under which uploaded pictures are served: /uploads/<name>.jpg.
inline const std::string uploadPrefix = "/uploads/";

// `uploads` must outlive the table.
void registerAll(EndpointTable& table, PictureUploads& uploads);

// Stores what the request carries of "name", a non-empty "password", "gender" ("0" female, "1" male) and
// "birthday" ("yyyy-MM-dd"): {"data": true}. A gender or birthday in another form changes nothing and
// answers ERROR_INVALID_PARAMETERS.
nlohmann::ordered_json updateMyInfo(const EndpointRequest& request);
// A multipart form with "accessToken", "deviceId" and a JPEG "file": keeps the picture as the user's avatar
// and answers its address in "data". A missing, empty, oversized or non-JPEG file answers
// ERROR_INVALID_PARAMETERS.
nlohmann::ordered_json updateMyPicture(const EndpointRequest& request, PictureUploads& uploads);

}  // namespace ProfileEndpoints
