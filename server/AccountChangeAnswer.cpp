/*
 * Maps each UserStore::Change outcome to the JSON answer an account-changing endpoint returns,
 * building every envelope through ApiAnswer except the caller's own `refused`.
 */
#include "AccountChangeAnswer.h"

#include "ApiAnswer.h"

namespace AccountChangeAnswer {

nlohmann::ordered_json of(UserStore::Change change, nlohmann::ordered_json refused) {
    switch (change) {
        case UserStore::Change::Stored: return ApiAnswer::success(true);
        case UserStore::Change::Refused: return refused;
        case UserStore::Change::NoSuchUser: return ApiAnswer::success(false);
        case UserStore::Change::SessionEnded: return ApiAnswer::failure(ApiAnswer::notAuthorized);
        // A refusal that carries data: {"success": true, "error": "ERROR_USER_PHONE_EXISTS",
        // "data": false}.
        case UserStore::Change::PhoneTaken: return ApiAnswer::refusal("ERROR_USER_PHONE_EXISTS", false);
    }
    // Reached for a value the switch does not list; it answers as a declined change.
    return refused;
}

}  // namespace AccountChangeAnswer
