/*
 * Registers the seven keys a notice object is read from, each paired with the field of the same
 * name.
 */
#include "Common/Request/NoticeModel.h"

#include "Common/Request/AccessoryModel.h"

NoticeModel::NoticeModel() {
    registerField("id", &id);
    registerField("title", &title);
    registerField("dateCreated", &dateCreated);
    registerField("project", &project);
    registerField("account", &account);
    registerField("content", &content);
    registerField("projectId", &projectId);
}
