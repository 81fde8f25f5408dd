/*
 * Builds a POST whose JSON body holds only the phone number to look up.
 */
#include "Common/Request/CheckUserExistingRequet.h"

#include "Common/Request/ApiPaths.h"

CheckUserExistingRequet::CheckUserExistingRequet(const std::string& phone) {
    setPath(checkUserExistingPath);
    setPostParams(JSON{{"phone", phone}});
}
