/*
 * Handles the two profile endpoints of a signed-in user. Each first refuses a request without a
 * user, then checks its input, and only then calls UserStore::changeUser with a closure that edits
 * the DemoUser. The avatar upload first stores the bytes through PictureUploads and then writes
 * the resulting address into the user. registerAll binds both handlers into the endpoint table.
 */
#include "ProfileEndpoints.h"

#include <regex>

#include "AccountChangeAnswer.h"
#include "ApiAnswer.h"
#include "PictureUploads.h"
#include "UserStore.h"

namespace ProfileEndpoints {

namespace {

// Only the exact texts "0" and "1" count. "01", " 1" or "" give no value, which the caller answers
// as invalid parameters.
std::optional<int> genderValue(const std::string& text) {
    if (text == "0") return 0;
    if (text == "1") return 1;
    return std::nullopt;
}

// Checks the yyyy-MM-dd shape first, then the ranges. 2023-02-29 passes the table, since February
// allows 29, but fails the leap test. 2000-02-29 and 2024-02-29 pass. 1900 is not a leap year
// because it divides by 100 but not by 400.
bool isCalendarDay(const std::string& text) {
    static const std::regex shape("([0-9]{4})-([0-9]{2})-([0-9]{2})");
    std::smatch parts;
    if (!std::regex_match(text, parts, shape)) return false;
    const int year = std::stoi(parts[1]);
    const int month = std::stoi(parts[2]);
    const int day = std::stoi(parts[3]);
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

}  // namespace

// Stores what the request carries of "name", a non-empty "password", "gender" ("0" female, "1" male) and
// "birthday" ("yyyy-MM-dd"): {"data": true}. A gender or birthday in another form changes nothing and
// answers ERROR_INVALID_PARAMETERS.
nlohmann::ordered_json updateMyInfo(const EndpointRequest& request) {
    if (!request.user) return ApiAnswer::failure(ApiAnswer::notAuthorized);
    std::optional<int> gender;
    // Gender and birthday are both checked before changeUser runs, so a bad value in either leaves
    // every field unchanged, the name included.
    if (request.hasParam("gender") && !(gender = genderValue(request.param("gender"))))
        return ApiAnswer::failure(ApiAnswer::invalidParameters);
    const bool hasBirthday = request.hasParam("birthday");
    if (hasBirthday && !isCalendarDay(request.param("birthday")))
        return ApiAnswer::failure(ApiAnswer::invalidParameters);
    const auto change = request.users.changeUser(request.user->id, request.accessToken, [&](DemoUser& user) {
        if (request.hasParam("name")) user.name = request.param("name");
        // An empty password value leaves the stored password as it is, while a present name is
        // stored even when empty.
        if (const std::string password = request.param("password"); !password.empty()) user.password = password;
        if (gender) user.gender = *gender;
        if (hasBirthday) user.birthday = request.param("birthday");
        return true;
    });
    return AccountChangeAnswer::of(change, ApiAnswer::failure(ApiAnswer::invalidParameters));
}

// A multipart form with "accessToken", "deviceId" and a JPEG "file": keeps the picture as the user's avatar
// and answers its address in "data". A missing, empty, oversized or non-JPEG file answers
// ERROR_INVALID_PARAMETERS.
nlohmann::ordered_json updateMyPicture(const EndpointRequest& request, PictureUploads& uploads) {
    if (!request.user) return ApiAnswer::failure(ApiAnswer::notAuthorized);
    auto file = request.form.find("file");
    if (file == request.form.end() || file->second.filename.empty())
        return ApiAnswer::failure(ApiAnswer::invalidParameters);
    auto name = uploads.store(file->second.content);
    if (!name) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    const std::string picture = request.baseURL + uploadPrefix + *name + ".jpg";
    const auto change = request.users.changeUser(request.user->id, request.accessToken, [&](DemoUser& user) {
        user.picture = picture;
        return true;
    });
    if (change != UserStore::Change::Stored)
        return AccountChangeAnswer::of(change, ApiAnswer::failure(ApiAnswer::invalidParameters));
    return ApiAnswer::success(picture);
}

void registerAll(EndpointTable& table, PictureUploads& uploads) {
    table.add("app/updateMyInfo", UserPolicy::Required, updateMyInfo);
    table.add("app/updateMyPicture", UserPolicy::Required,
              [&uploads](const EndpointRequest& request) { return updateMyPicture(request, uploads); });
}

}  // namespace ProfileEndpoints
