/*
 * Parses the project detail answer: the envelope through BaseModel, then the nested "project" and
 * "latestNotice" objects into the two submodels the model creates up front. Each submodel
 * registers its JSON keys in its constructor, and the project's status text is turned into a
 * DetailStatus only when asked. A nested value that is missing or not an object is skipped, so
 * that submodel keeps its defaults.
 */
#include "Common/Request/DetailModel.h"

namespace {

const char* const kPublishedStatus = "PUBLISHED";

// The object under `key`, when there is one.
const JSON* objectUnder(const JSON& value, const char* key) {
    auto found = value.find(key);
    // A key holding null, an array or a scalar counts as absent, so callers never hand a
    // non-object to a submodel.
    if (found == value.end() || !found->is_object()) return nullptr;
    return &*found;
}

}  // namespace

DetailModel::Project::Project() {
    registerField("id", &id);
    registerField("title", &title);
    registerField("summary", &summary);
    registerField("content", &content);
    registerField("status", &status);
    registerField("donations", &donations);
    registerField("donators", &donators);
    registerField("accountName", &accountName);
    registerField("organizationId", &organizationId);
    registerField("organizationName", &organizationName);
    registerField("wapUrl", &wapUrl);
}

DetailStatus DetailModel::Project::detailStatus() const {
    // Exact, case-sensitive match: "published" and an empty status both give Stopped.
    return status == kPublishedStatus ? DetailStatus::Published : DetailStatus::Stopped;
}

DetailModel::LatestNotice::LatestNotice() {
    registerField("id", &id);
    registerField("title", &title);
}

DetailModel::DetailModel() = default;

bool DetailModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    // The submodels' own results are ignored; the outer parse is still true.
    if (const JSON* projectObject = objectUnder(value, "project")) project->parseWithJsonObject(*projectObject);
    if (const JSON* noticeObject = objectUnder(value, "latestNotice")) latestNotice->parseWithJsonObject(*noticeObject);
    return true;
}
