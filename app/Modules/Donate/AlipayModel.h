#pragma once
#include <string>

#include "Common/XPModel.h"

// An Alipay order as the Alipay client SDK would take it.
class AlipayModel : public XPModel {
public:
    AlipayModel();

    std::string partner;
    std::string seller_id;
    std::string out_trade_no;
    std::string notify_url;
    std::string total_fee;
    std::string it_b_pay;
    std::string product_name;
    std::string product_desc;
};
