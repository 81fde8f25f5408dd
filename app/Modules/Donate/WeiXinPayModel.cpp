/*
 * Binds each string member to the JSON key of the same spelling, so XPModel parsing can fill the
 * order field by field.
 */
#include "Modules/Donate/WeiXinPayModel.h"

WeiXinPayModel::WeiXinPayModel() {
    registerField("appid", &appid);
    registerField("partnerid", &partnerid);
    registerField("prepayid", &prepayid);
    registerField("noncestr", &noncestr);
    registerField("timestamp", &timestamp);
    registerField("package", &package);
    registerField("sign", &sign);
}
