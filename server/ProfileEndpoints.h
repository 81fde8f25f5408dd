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

}  // namespace ProfileEndpoints
