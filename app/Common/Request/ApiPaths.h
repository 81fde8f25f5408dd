/*
 * Declares where requests go: two base addresses, read from the environment on each call, and the
 * endpoint paths each request appends to the API base. The paths have no leading slash, because
 * the API base always ends with one, so joining them gives exactly one separator.
 */
#pragma once
#include <string>

// Base address of the platform's API, ending with "/": CARIVO_API_BASE_URL or the public server.
std::string apiBaseURLString();
// Base address of attachment files, without a trailing "/": CARIVO_ATTACHMENT_BASE_URL or the file server.
std::string attachmentBaseURLString();

// Endpoint paths, appended to the API base address.
inline const std::string passwordLoginPath = "app/passwordLogin";
// These paths are sent byte for byte, so their spelling and case must match the server's endpoints
// exactly.
inline const std::string thirdPartyLoginPath = "app/thirdPartyLogin";
inline const std::string getHotAndStickProjectsPath = "app/getHotAndStickProjects";
inline const std::string getHomePath = "app/getHome";
inline const std::string getHomeProjectsPath = "app/getHomeProjects";
inline const std::string getCharityProjectsByCategoryPath = "app/getCharityProjectsByCategory";
inline const std::string getCharityProjectDonationSummaryWithCategoriesPath =
    "app/getCharityProjectDonationSummaryWithCategories";
inline const std::string getCharityProjectWithLatestNoticePath = "app/getCharityProjectWithLatestNotice";
inline const std::string isFollowingCharityProjectPath = "app/isFollowingCharityProject";
inline const std::string followCharityProjectPath = "app/followCharityProject";
inline const std::string getAllCategoriesPath = "app/getAllCategories";
inline const std::string getCharityProjectNoticesPath = "app/getCharityProjectNotices";
inline const std::string getCharityProjectNoticePath = "app/getCharityProjectNotice";
inline const std::string checkUserExistingPath = "app/checkUserExisting";
inline const std::string sendVerificationCodePath = "app/sendVerificationCode";
inline const std::string quickBindingPath = "app/quickBinding";
inline const std::string updateMyInfoPath = "app/updateMyInfo";
inline const std::string updateMyPicturePath = "app/updateMyPicture";
inline const std::string getPaymentConfigPath = "app/getPaymentConfig";
// AlipayRequest posts its order body to aliPayPath.
inline const std::string aliPayPath = "app/aliPay";
inline const std::string weixinPayPath = "app/weixinPay";
inline const std::string listCharityOrganizationsPath = "app/listCharityOrganizations";
inline const std::string getCharityOrganizationPath = "app/getCharityOrganization";
inline const std::string getCharityFundPath = "app/getCharityFund";
inline const std::string getMyFollowedCharityProjectsPath = "app/getMyFollowedCharityProjects";
inline const std::string removeMyFollowedCharityProjectsPath = "app/removeMyFollowedCharityProjects";
inline const std::string getMyDonatedCharityProjectsPath = "app/getMyDonatedCharityProjects";
inline const std::string updatePasswordPath = "app/updatePassword";
// The lowercase "s" in "send" belongs to the endpoint name and must be kept as it is.
inline const std::string checkUserAndsendVerificationCodePath = "app/checkUserAndsendVerificationCode";
inline const std::string updateSecurityInfoPath = "app/updateSecurityInfo";
inline const std::string resetPasswordPath = "app/resetPassword";
