/*
 * Each accessor returns the namespace-scope string of the same name, so both spellings refer to
 * one object.
 */
#include "AppNotifications.h"

const std::string& AppNotifications::loginOrLogoutSuccessNotification() { return ::loginOrLogoutSuccessNotification; }

const std::string& AppNotifications::userFaceImageChangeNotification() { return ::userFaceImageChangeNotification; }

const std::string& AppNotifications::userNickNameChangeNotification() { return ::userNickNameChangeNotification; }
