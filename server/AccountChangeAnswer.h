#pragma once

#include <nlohmann/json.hpp>

#include "UserStore.h"

// The answer of an endpoint that changes the signed-in account.
namespace AccountChangeAnswer {

// {"data": true} once stored; `refused` when the change itself declined; {"data": false} for an account
// that is gone; a session ended meanwhile answers as a request without one would.
nlohmann::ordered_json of(UserStore::Change change, nlohmann::ordered_json refused);

}  // namespace AccountChangeAnswer
