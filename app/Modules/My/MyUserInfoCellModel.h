#pragma once
#include <functional>
#include <string>

#include "Foundation/NSObject.h"

// The user centre's first row of a logged-in user: avatar address, name and phone number as stored;
// a tap runs `action`.
class MyUserInfoCellModel : public NSObject {
public:
    MyUserInfoCellModel(std::string faceurl, std::string nickname, std::string cellphone, std::function<void()> action)
        : faceurl(std::move(faceurl)), nickname(std::move(nickname)), cellphone(std::move(cellphone)),
          action(std::move(action)) {}

    std::string faceurl;
    std::string nickname;
    std::string cellphone;
    std::function<void()> action;
};
