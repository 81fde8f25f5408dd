/*
 * Registers each order member's address under the key that names it, one key per member.
 */
#include "Modules/Donate/AlipayModel.h"

AlipayModel::AlipayModel() {
    registerField("partner", &partner);
    registerField("seller_id", &seller_id);
    registerField("out_trade_no", &out_trade_no);
    registerField("notify_url", &notify_url);
    registerField("total_fee", &total_fee);
    registerField("it_b_pay", &it_b_pay);
    registerField("product_name", &product_name);
    registerField("product_desc", &product_desc);
}
