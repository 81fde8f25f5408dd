#pragma once
#include <memory>
#include <string>

#include "Common/Request/BaseRequest.h"

// Changes fields of the signed-in user's profile ("app/updateMyInfo"). Four forms: the password and name
// that end a registration, the nickname, the gender ("1" 男, "0" 女) and the birthday ("yyyy-MM-dd").
// Every value is sent as the JSON text it was given, together with the access token and device id.
class UpdateMyInfoRequest : public BaseRequest {
public:
    UpdateMyInfoRequest(const std::string& accessToken, const std::string& deviceId, const std::string& password,
                        const std::string& name);

    static std::shared_ptr<UpdateMyInfoRequest> withName(const std::string& accessToken, const std::string& deviceId,
                                                         const std::string& name);
    static std::shared_ptr<UpdateMyInfoRequest> withGender(const std::string& accessToken, const std::string& deviceId,
                                                           const std::string& gender);
    // Sent under the key "birthday".
    static std::shared_ptr<UpdateMyInfoRequest> withBrithday(const std::string& accessToken,
                                                             const std::string& deviceId, const std::string& brithday);

private:
    struct Field {
        std::string key;
        std::string value;
    };
    UpdateMyInfoRequest(const std::string& accessToken, const std::string& deviceId, const Field& field);
};
