/*
 * Downloads attachments into Documents/Attachments through one shared HTTPSessionManager,
 * configured with a body-size cap and a timeout. documentDownload cuts the server's name down to
 * one safe path component, escapes the address and starts a download task. The task's destination
 * callback finds the folder again and shortens the name to what the file system takes, hashing
 * long names so that distinct names stay distinct. The finished callback hands the path or the
 * error to the caller.
 */
#include "Modules/Notice/NoticeDetail/NetworkTools.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unistd.h>

#include "Foundation/DamagedFile.h"
#include "Foundation/GraphemeCursor.h"
#include "Foundation/NSDigest.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"

namespace {

// The cap and the timeout apply to every task of the shared session.
NSURLSessionConfiguration attachmentConfiguration() {
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration.maximumBodySize = NetworkTools::kMaximumAttachmentBytes;
    configuration.timeoutIntervalForRequest = NetworkTools::kTimeoutInterval;
    return configuration;
}

// Ceiling on fileNameLimit, and its value when pathconf gives nothing.
constexpr size_t kLongestName = 255;
// Floor on fileNameLimit, so a tiny reported limit still leaves room for the hash tag.
constexpr size_t kShortestNameLimit = 64;
constexpr size_t kLongestKeptExtension = 16;
constexpr size_t kDigestDigits = 16;

// The longest start of `text` of at most `bytes` bytes that ends between two user-perceived characters (or between
// two code points, when one character alone is longer).
std::string startWithin(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    GraphemeCursor cursor(text);
    // When the code-point cut is itself a character boundary it is kept. Otherwise the text is cut
    // at the preceding boundary, unless that boundary is 0, meaning one character is longer than
    // the limit.
    const size_t start = cursor.preceding(cut);
    const bool boundary = cursor.following(start) == cut;
    return std::string(text.substr(0, boundary || start == 0 ? cut : start));
}

// ".pdf" of "报告.pdf"; empty when the name has none, or one too long to be a file kind.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    // A leading dot (".bashrc") or a trailing dot gives no extension.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "";
    // An extension of more than 16 bytes after the dot is dropped.
    if (name.size() - dot - 1 > kLongestKeptExtension) return "";
    return name.substr(dot);
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters a URL may hold as they are: unreserved and reserved ones.
bool standsInURL(char c) {
    static const char* const allowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";
    // strchr would match the terminating NUL, so '\0' is excluded first.
    return c != '\0' && std::strchr(allowed, c) != nullptr;
}

}  // namespace

std::shared_ptr<NetworkTools> NetworkTools::shareInstance() {
    // Created once, on first call.
    static const std::shared_ptr<NetworkTools> shared = std::make_shared<NetworkTools>();
    return shared;
}

NetworkTools::NetworkTools() : HTTPSessionManager(nullptr, attachmentConfiguration()) {}

std::optional<std::string> NetworkTools::attachmentsDirectory() {
    const std::string folder = stringByAppendingPathComponent(NSDocumentDirectory(), kAttachmentsFolderName);
    // A folder that cannot be made gives nothing.
    if (!createFolderMovingAsideWhatIsInTheWay(folder, "attachment folder")) return std::nullopt;
    return folder;
}

std::optional<std::string> NetworkTools::safeDocumentName(const std::string& documentName) {
    std::string name;
    // Each '/' or '\' discards what came before: "../../x.pdf" gives "x.pdf", and "a/" gives
    // empty, which is refused.
    for (char c : documentName) {
        if (c == '/' || c == '\\')
            name.clear();
        else if (c != '\0')
            name.push_back(c);
    }
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

std::string NetworkTools::storedFileName(const std::string& safeName, size_t nameLimit) {
    if (safeName.size() <= nameLimit) return safeName;
    const std::string extension = extensionOf(safeName);
    // For "报告.pdf" this is "~", 16 hex digits and ".pdf", 21 bytes in all; with a 64-byte limit
    // the start of the name keeps 43 bytes.
    const std::string tag = "~" + sha1Hex(safeName).substr(0, kDigestDigits) + extension;
    // When the tag alone exceeds the limit, the start gets no room and the name is just the tag.
    const size_t room = nameLimit > tag.size() ? nameLimit - tag.size() : 0;
    // The extension is cut off the start first, so it appears only once, at the end.
    return startWithin(std::string_view(safeName).substr(0, safeName.size() - extension.size()), room) + tag;
}

size_t NetworkTools::fileNameLimit(const std::string& folder) {
    // pathconf gives -1 when it has no answer, which falls back to 255. Other values are clamped:
    // 1024 becomes 255, and 14 becomes 64.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) return kLongestName;
    return std::clamp(static_cast<size_t>(limit), kShortestNameLimit, kLongestName);
}

std::string NetworkTools::escapedAddress(const std::string& address) {
    static const char* const hex = "0123456789ABCDEF";
    std::string escaped;
    for (size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        const bool keptEscape =
            c == '%' && i + 2 < address.size() && isHexDigit(address[i + 1]) && isHexDigit(address[i + 2]);
        if (standsInURL(c) || keptEscape) {
            escaped.push_back(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        escaped += '%';
        // Each byte is escaped on its own: a space becomes "%20", and a 3-byte character becomes
        // three escapes.
        escaped += hex[byte >> 4];
        escaped += hex[byte & 0x0F];
    }
    return escaped;
}

bool NetworkTools::documentDownload(const std::string& address, const std::string& documentName, Finished finished) {
    auto name = safeDocumentName(documentName);
    auto url = NSURL::URLWithString(escapedAddress(address));
    // Refused before any folder or task work, and `finished` is not called.
    if (!name || !url) return false;
    auto request = NSURLRequest::requestWithURL(url, NSURLRequestCachePolicy::UseProtocolCachePolicy, kTimeoutInterval);
    // The body arrives beside the file it becomes; without a folder the transfer fails as a failed write.
    const std::string folder =
        attachmentsDirectory().value_or(stringByAppendingPathComponent(NSDocumentDirectory(), kAttachmentsFolderName));
    auto task = downloadTaskWithRequest(
        request,
        [name = *name](const NSURLResponse&) -> std::optional<std::string> {
            // The folder is looked up again when the response arrives. With no folder there is no
            // destination.
            auto folder = attachmentsDirectory();
            if (!folder) return std::nullopt;
            return stringByAppendingPathComponent(*folder, storedFileName(name, fileNameLimit(*folder)));
        },
        [finished = std::move(finished)](std::shared_ptr<NSURLResponse>, std::optional<std::string> path,
                                         std::optional<NSError> error) {
            // A null `finished` is tolerated.
            if (finished) finished(std::move(path), std::move(error));
        },
        folder);
    task->resume();
    return true;
}
