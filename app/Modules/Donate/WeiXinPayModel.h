#pragma once
#include <string>

#include "Common/XPModel.h"

// The WeChat payment order that the platform prepared (the "weixinPay" object of a WeChat Pay answer).
class WeiXinPayModel : public XPModel {
public:
    WeiXinPayModel();

    std::string appid;
    std::string partnerid;
    std::string prepayid;
    std::string noncestr;
    std::string timestamp;
    std::string package;
    std::string sign;
};
