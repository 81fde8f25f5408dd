/*
 * Binds the organization answer to models: the constructors register the string fields, and the
 * parse overrides add the nested "data" object and its "funds" list once the base parse has
 * succeeded.
 */
#include "Common/Request/OrganizationModel.h"

#include "Common/Request/ParsedModelList.h"

OrganizationModel::Data::Fund::Fund() {
    registerField("id", &id);
    registerField("name", &name);
}

OrganizationModel::Data::Data() {
    registerField("name", &name);
    registerField("Description", &Description);
}

bool OrganizationModel::Data::parseWithJsonObject(const JSON& value) {
    if (!XPModel::parseWithJsonObject(value)) return false;
    appendParsedModels(value, "funds", funds);
    return true;
}

bool OrganizationModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    parseNestedModel(value, "data", *data);
    return true;
}
